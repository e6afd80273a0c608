#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ArrayArena.h"
#include "CompactScene.h"
#include "Expected.h"

namespace TavoHost {

// A compact scene read by one of our readers in a child process, carried to
// the parent: each array as it lies in memory, one copy each, so that the
// parent makes the library's scene once and the child makes none.

// Appends the bytes of `scene` to `bytes`.
void PackCompactScene(const CompactScene& scene, std::string& bytes);
// The same bytes written to the file `fd` at its offset, the arrays
// straight from where they lie; fails with the system's reason. An array
// that this process's ArrayArena made in `fd` is not written again: the
// bytes name where it lies, and it is handed over (its pages stay in the
// file when it is freed). The offset must be a multiple of 64 at or past
// ArrayArena::End().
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
// The same, from the bytes that WriteCompactScene wrote at the offset
// `from` of the memory file `fd`; an array named out of line must lie
// before `from`, apart from every other. A file that can be sealed against any change (one
// made with MFD_ALLOW_SEALING that nobody has mapped to write) is sealed,
// mapped privately, and its arrays are used in place: no copy is made, and
// the pages stay as long as one of the arrays does. Otherwise each array
// is copied and the file's pages of it freed once taken, so that the file
// and the scene together hold about one scene; the file's bytes are spent
// after it. Throws what the memory count throws to refuse pages.
Expected<CompactScene> TakeCompactScene(int fd, std::uint64_t from = 0);

}  // namespace TavoHost
