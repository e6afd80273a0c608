#pragma once

#include <cstddef>

namespace TavoBench {

// The item counts of the long-text measurements.
inline constexpr std::size_t kLongTextCounts[] = {1000, 10000, 100000};

// ListPlugins with `count` plug-ins in the core (the core is set up on each
// call whose count differs from the last). Answers the result's length.
std::size_t ListPluginsOnce(std::size_t count);
// FindExtensions with `count` matches for its keyword.
std::size_t FindExtensionsOnce(std::size_t count);

}  // namespace TavoBench
