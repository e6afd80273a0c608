#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace TavoShell {

// How a folder's names are matched against a glob pattern.
struct GlobOptions {
    bool recursive = false;   // a pattern without "/" matches names at any depth
    bool ignoreCase = false;  // "*.OBJ" matches "x.obj"
};

// A pattern or a walk beyond what one call may take; the text says which.
class GlobLimitExceeded : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

constexpr std::size_t kMaxGlobAlternatives = 1024;  // patterns that {a,b} may make
constexpr std::size_t kMaxGlobMatches = 65536;      // names one call may answer
constexpr std::size_t kMaxGlobVisits = 1000000;     // folder entries one call may look at
constexpr std::size_t kMaxGlobDepth = 256;          // folders below the listed one

// The patterns that the {a,b} alternatives of `pattern` stand for, in order
// ("x.{obj,stl}" -> "x.obj", "x.stl"); a brace without a partner or without
// a comma is a plain character. Throws GlobLimitExceeded past
// kMaxGlobAlternatives.
std::vector<std::string> ExpandBraces(const std::string& pattern);

// The paths below `folder`, relative to it and sorted bytewise, that match
// `pattern` part by part between its slashes; a part "**" matches any number
// of folders. Names that start with a dot match only a part that starts
// with one, and "**" does not enter such folders. Symbolic links to folders
// are followed, except into a folder already on the way down, so that a
// loop ends. False, with `error` set, when `folder` itself cannot be listed;
// a sub-folder that cannot be listed is passed over.
bool MatchInFolder(const std::filesystem::path& folder, const std::string& pattern,
                   const GlobOptions& options, std::vector<std::string>& matches,
                   std::string& error);

}  // namespace TavoShell
