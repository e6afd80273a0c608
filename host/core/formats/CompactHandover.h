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
// The scene from the bytes of PackCompactScene; a failure when they are cut
// short or hold a length beyond them.
Expected<CompactScene> UnpackCompactScene(std::string_view bytes);

}  // namespace TavoHost
