#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "CompactScene.h"
#include "Expected.h"

namespace TavoHost {

// A compact scene read by one of our readers in a child process, carried to
// the parent: each array as it lies in memory, one copy each, so that the
// parent makes the library's scene once and the child makes none.

// Appends the bytes of `scene` to `bytes`.
void PackCompactScene(const CompactScene& scene, std::string& bytes);
// The same bytes written to the file `fd` at its offset, the arrays
// straight from where they lie; fails with the system's reason.
Expected<void> WriteCompactScene(const CompactScene& scene, int fd);
// The same, for a scene that is not used after it: each array is freed once
// its bytes are out, so that the scene and the file together hold about one
// scene. Succeeding or failing, it leaves the scene's arrays empty.
Expected<void> WriteCompactScene(CompactScene&& scene, int fd);
// Makes the file `fd` as long as it is at its offset plus the bytes of
// `scene`, without writing them: a file that cannot be that long (past a
// file-size limit) fails here, before any of the scene is spent.
Expected<void> SizeForCompactScene(const CompactScene& scene, int fd);
// The scene from the bytes of PackCompactScene; a failure when they are cut
// short or hold a length beyond them.
Expected<CompactScene> UnpackCompactScene(std::string_view bytes);
// The same, from the bytes that WriteCompactScene wrote from the start of
// the memory file `fd`. A file that can be sealed against any change (one
// made with MFD_ALLOW_SEALING that nobody has mapped to write) is sealed,
// mapped privately, and its arrays are used in place: no copy is made, and
// the pages stay as long as one of the arrays does. Otherwise each array
// is copied and the file's pages of it freed once taken, so that the file
// and the scene together hold about one scene; the file's bytes are spent
// after it. Throws what the memory count (below) throws to refuse pages.
Expected<CompactScene> TakeCompactScene(int fd);

// Whoever counts the process's memory (the shell's memory limit) is told of
// the pages of a scene taken in place, which no allocation function sees:
// `take` throws std::bad_alloc, or a kind of it, to refuse them, and `give`
// has them back once the scene's last array in place is gone. Set once,
// before any scene is taken; unset, nothing is counted.
struct HandedOverMemoryCount {
    void (*take)(std::size_t bytes) = nullptr;
    void (*give)(std::size_t bytes) = nullptr;
};
void CountHandedOverMemoryWith(HandedOverMemoryCount count);

}  // namespace TavoHost
