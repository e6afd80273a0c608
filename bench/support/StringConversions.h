#pragma once

#include <cstddef>
#include <string>

namespace TavoBench {

// The shell's string conversion on a text of plain letters, against a
// floor that only copies as many units (memory speed). Each call converts
// one text of `units` units and answers the size of the result:
//   "toEngine"    UTF-16 to the engine's encoding
//   "fromEngine"  the engine's encoding to UTF-16
//   "copy"        the floor: a copy of the same UTF-16 text
std::size_t ConvertOnce(const std::string& conversion, std::size_t units);

inline constexpr const char* kConversions[] = {"toEngine", "fromEngine", "copy"};

}  // namespace TavoBench
