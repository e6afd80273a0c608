/*
 * Matches the names below a folder against a glob pattern. The pattern's braces are expanded
 * first, each alternative is cut into parts at its slashes, and a recursive walk then matches the
 * parts against the folder levels. One walk object and one result set serve all alternatives of a
 * call, so the limits on entries and matches hold for the whole call, and a name that matches
 * twice is reported once. Passing a limit ends the call with GlobLimitExceeded before the caller's
 * `matches` is touched.
 */
#include "bridge/FolderGlob.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <set>
#include <utility>

namespace TavoShell {
namespace {

namespace fs = std::filesystem;

// Characters that expanding one pattern may look at: braces nested many deep
// are looked at once per level.
constexpr std::size_t kMaxBraceScan = std::size_t{1} << 26;

// The end of the brace group that opens at `open`, or npos; `commas` gets
// the places of its top-level commas. `scanned` counts what it looked at.
std::size_t GroupEnd(const std::string& text, std::size_t open, std::vector<std::size_t>& commas,
                     std::size_t& scanned) {
    // For "{a,{b,c}}" the result is 8 and `commas` holds only 2, because the comma at 5 lies at
    // depth 2. Commas may also be left in the list when no partner is found, so npos has to be
    // tested as well.
    int depth = 0;
    commas.clear();
    for (std::size_t i = open; i < text.size(); ++i) {
        if (++scanned > kMaxBraceScan) {
            throw GlobLimitExceeded("the pattern's braces are nested too deep to expand");
        }
        const char c = text[i];
        if (c == '\\') {
            ++i;  // an escaped character is no brace or comma
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return i;
        } else if (c == ',' && depth == 1) {
            commas.push_back(i);
        }
    }
    return std::string::npos;
}

class BraceExpansion {
  public:
    std::vector<std::string> Run(const std::string& pattern) {
        Expand(pattern, 0);
        return std::move(out_);
    }

  private:
    // Replaces the first group that has a comma by each of its choices and recurses on the result:
    // "x.{obj,stl}" splits at 2 into "x.obj" and "x.stl". `from` is where the replaced group
    // began: braces before it were found plain already, while a choice may itself begin with a
    // group.
    void Expand(const std::string& text, std::size_t from) {
        // Each step takes one group away; the count bounds the work and the
        // depth of this recursion alike.
        if (++steps_ > 4 * kMaxGlobAlternatives) {
            throw TooMany();
        }
        std::vector<std::size_t> commas;
        for (std::size_t i = from; i < text.size(); ++i) {
            if (text[i] == '\\') {
                ++i;
                continue;
            }
            if (text[i] != '{') {
                continue;
            }
            const std::size_t end = GroupEnd(text, i, commas, scanned_);
            // Going on at the next character still finds a group inside: "{{a,b}}" gives "{a}" and
            // "{b}".
            if (end == std::string::npos || commas.empty()) {
                continue;  // a plain brace
            }
            const std::string prefix = text.substr(0, i);
            const std::string suffix = text.substr(end + 1);
            std::size_t start = i + 1;
            // The closing brace serves as a last comma, so that the loop also takes the choice
            // before it, which may be empty: "x{a,}" gives "xa" and "x".
            commas.push_back(end);
            for (const std::size_t comma : commas) {
                Expand(prefix + text.substr(start, comma - start) + suffix, i);
                start = comma + 1;
            }
            return;
        }
        if (out_.size() == kMaxGlobAlternatives) {
            throw TooMany();
        }
        out_.push_back(text);
    }

    static GlobLimitExceeded TooMany() {
        return GlobLimitExceeded("the pattern stands for more than " +
                                 std::to_string(kMaxGlobAlternatives) + " {a,b} alternatives");
    }

    std::vector<std::string> out_;
    std::size_t steps_ = 0;
    std::size_t scanned_ = 0;
};

// Never leaves "**" as the last part, so FolderWalk can go on to the part after a "**". A pattern
// of slashes alone gives an empty list, which must not reach Walk.
std::vector<std::string> SplitParts(const std::string& pattern) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= pattern.size()) {
        std::size_t end = pattern.find('/', start);
        if (end == std::string::npos) {
            end = pattern.size();
        }
        if (end > start) {  // "a//b" and a leading or trailing "/" add nothing
            parts.push_back(pattern.substr(start, end - start));
        }
        start = end + 1;
    }
    if (!parts.empty() && parts.back() == "**") {
        parts.push_back("*");  // "sub/**": everything below sub
    }
    return parts;
}

struct FolderId {
    dev_t device;
    ino_t inode;
    bool operator<(const FolderId& other) const {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};

// `onTheWay_` and `depth_` describe the path being walked and are put back on a normal return, but
// not when a limit throws, so a walk that threw cannot be used again. `visits_` and the found
// names add up over several walks.
class FolderWalk {
  public:
    FolderWalk(const GlobOptions& options, std::set<std::string>& found)
        : flags_(FNM_PERIOD | (options.ignoreCase ? FNM_CASEFOLD : 0)), found_(found) {}

    // False when `folder` cannot be listed.
    bool Walk(const fs::path& folder, const std::string& prefix,
              const std::vector<std::string>& parts, std::size_t part, std::string& error) {
        std::error_code code;
        fs::directory_iterator entries(folder, code);
        if (code) {
            error = code.message();
            return false;
        }
        struct stat info {};
        // stat follows links, so a link to a folder gets the identity of its target.
        if (::stat(folder.c_str(), &info) != 0) {
            return true;  // gone in the meantime: nothing in it
        }
        const FolderId id{info.st_dev, info.st_ino};
        if (!onTheWay_.insert(id).second) {
            return true;  // a link back up: its names are listed on the way down already
        }
        if (prefix.size() > 0 && ++depth_ > kMaxGlobDepth) {
            throw GlobLimitExceeded("the folders are nested more than " +
                                    std::to_string(kMaxGlobDepth) + " deep");
        }
        std::vector<std::pair<std::string, bool>> names;  // name, is a folder
        for (const fs::directory_entry& entry : entries) {
            if (++visits_ > kMaxGlobVisits) {
                throw GlobLimitExceeded("the walk looks at more than " +
                                        std::to_string(kMaxGlobVisits) + " entries");
            }
            std::error_code ignored;
            names.emplace_back(entry.path().filename().string(), entry.is_directory(ignored));
        }
        const std::string& wanted = parts[part];
        for (const auto& [name, isFolder] : names) {
            if (wanted == "**") {
                if (isFolder && name[0] != '.') {
                    std::string ignored;
                    Walk(folder / name, prefix + name + "/", parts, part, ignored);
                }
            } else if (fnmatch(wanted.c_str(), name.c_str(), flags_) == 0) {
                if (part + 1 == parts.size()) {
                    Add(prefix + name);
                } else if (isFolder) {
                    std::string ignored;
                    Walk(folder / name, prefix + name + "/", parts, part + 1, ignored);
                }
            }
        }
        if (wanted == "**") {  // "**" standing for no folder at all
            std::string ignored;
            // The second walk of this same folder would otherwise be taken for a loop and return
            // at once. It removes the id again when it ends, hence the insert afterwards.
            onTheWay_.erase(id);
            Walk(folder, prefix, parts, part + 1, ignored);
            onTheWay_.insert(id);
        }
        onTheWay_.erase(id);
        if (prefix.size() > 0) {
            --depth_;
        }
        return true;
    }

  private:
    void Add(std::string path) {
        if (found_.insert(std::move(path)).second && found_.size() > kMaxGlobMatches) {
            throw GlobLimitExceeded("more than " + std::to_string(kMaxGlobMatches) +
                                    " names match");
        }
    }

    int flags_;
    std::set<std::string>& found_;
    std::set<FolderId> onTheWay_;
    std::size_t visits_ = 0;
    std::size_t depth_ = 0;
};

}  // namespace

std::vector<std::string> ExpandBraces(const std::string& pattern) {
    return BraceExpansion().Run(pattern);
}

bool MatchInFolder(const fs::path& folder, const std::string& pattern, const GlobOptions& options,
                   std::vector<std::string>& matches, std::string& error) {
    std::error_code code;
    fs::directory_iterator probe(folder, code);
    if (code) {  // even a pattern that can match nothing says so
        error = code.message();
        return false;
    }
    std::set<std::string> found;
    FolderWalk walk(options, found);
    bool listed = true;
    for (const std::string& alternative : ExpandBraces(pattern)) {
        const bool deep = options.recursive && alternative.find('/') == std::string::npos;
        const std::vector<std::string> parts = SplitParts(deep ? "**/" + alternative : alternative);
        if (parts.empty()) {
            continue;  // "/" names nothing in the folder
        }
        if (!walk.Walk(folder, "", parts, 0, error)) {
            listed = false;
            break;
        }
    }
    // Runs after a failed walk too, so `matches` then holds what earlier alternatives found; a
    // failed probe leaves it as it was.
    matches.assign(found.begin(), found.end());
    return listed;
}

}  // namespace TavoShell
