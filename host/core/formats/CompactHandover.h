#pragma once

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
// the memory file `fd`: the file's pages of each array are freed once the
// array has been taken, so that the file and the scene taken from it
// together hold about one scene. The file's bytes are spent after it.
Expected<CompactScene> TakeCompactScene(int fd);

}  // namespace TavoHost
