#include "FileReplacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>

#include "FailureText.h"
#include "FilePath.h"
#include "StagingFolder.h"

namespace TavoHost {
namespace {

namespace fs = std::filesystem;

// A file that a failed replacement changed and could not put back as it
// was.
struct UnrestoredFile {
    fs::path place;
    int errorNumber = 0;
    bool existed = false;  // else it was new, and could not be removed again
    // Where its earlier content is kept beside it; empty when that failed
    // too and the content is gone with the staging folder.
    fs::path keptAs;
};

// A companion moved so far, to be undone in reverse order.
struct MovedCompanion {
    fs::path place;
    fs::path keptAside;  // empty when there was no file before
    bool movedIn = false;
};

int SystemResult(int result) {
    return result == 0 ? 0 : errno != 0 ? errno : EIO;
}

// A further name beside `place` for the earlier content kept aside in the
// staging folder, which goes with that folder; empty when none can be
// given. A link replaces nothing, so no other file is lost for it.
fs::path KeepBeside(const fs::path& keptAside, const fs::path& place,
                    const ReplacementSteps& steps) {
    for (int n = 1; n <= 9; ++n) {
        fs::path name = place;
        name += n == 1 ? std::string(".kept") : ".kept-" + std::to_string(n);
        const int errorNumber = steps.link(keptAside, name);
        if (errorNumber == 0) {
            return name;
        }
        if (errorNumber != EEXIST) {
            break;
        }
    }
    return fs::path();
}

void PutBack(const std::vector<MovedCompanion>& moved, const ReplacementSteps& steps,
             std::vector<UnrestoredFile>& unrestored) {
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        if (!it->keptAside.empty()) {
            if (const int errorNumber = steps.move(it->keptAside, it->place)) {
                unrestored.push_back(
                    {it->place, errorNumber, true, KeepBeside(it->keptAside, it->place, steps)});
            }
        } else if (it->movedIn) {
            if (const int errorNumber = steps.remove(it->place)) {
                unrestored.push_back({it->place, errorNumber, false, fs::path()});
            }
        }
    }
}

std::string QuotedPath(const fs::path& path) {
    return "\"" + PathText(path) + "\"";
}

// What a failed replacement did not put back, for the end of its error.
std::string UnrestoredText(const std::vector<UnrestoredFile>& unrestored) {
    std::string text;
    for (const UnrestoredFile& file : unrestored) {
        const std::string reason = " (" + SystemMessage(file.errorNumber) + ")";
        if (!file.existed) {
            text += "; the new " + QuotedPath(file.place) + " could not be removed" + reason;
        } else if (file.keptAs.empty()) {
            text += "; " + QuotedPath(file.place) + " could not be put back" + reason +
                    " and its earlier content is lost";
        } else {
            text += "; " + QuotedPath(file.place) + " could not be put back" + reason +
                    ", its earlier content is kept as " + QuotedPath(file.keptAs);
        }
    }
    return text;
}

// Gives a staged file what the file it replaces had, and flushes that too.
Expected<void> PrepareStaged(const StagedFile& file, const ReplacementSteps& steps) {
    const int fd = open(file.staged.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return SystemFailure(errno);
    }
    Expected<void> prepared = TakeOverAttributes(fd, file.target);
    if (prepared && file.target.exists) {
        if (const int errorNumber = steps.sync(fd)) {
            prepared = SystemFailure(errorNumber);
        }
    }
    close(fd);
    return prepared;
}

}  // namespace

ReplacementSteps SystemReplacementSteps() {
    ReplacementSteps steps;
    steps.move = [](const fs::path& from, const fs::path& to) {
        errno = 0;
        return SystemResult(std::rename(from.c_str(), to.c_str()));
    };
    steps.link = [](const fs::path& from, const fs::path& to) {
        errno = 0;
        return SystemResult(link(from.c_str(), to.c_str()));
    };
    steps.remove = [](const fs::path& file) {
        errno = 0;
        return SystemResult(unlink(file.c_str()));
    };
    steps.sync = [](int fd) {
        errno = 0;
        return SystemResult(fsync(fd));
    };
    return steps;
}

Expected<void> ReplaceFiles(const fs::path& staging, const std::vector<StagedFile>& companions,
                            const StagedFile& main, const ReplacementSteps& steps) {
    std::set<fs::path> folders{main.target.file.parent_path()};
    for (const StagedFile& companion : companions) {
        folders.insert(companion.target.file.parent_path());
    }
    const auto cannotReplace = [](const fs::path& place, int errorNumber,
                                  const std::vector<UnrestoredFile>& unrestored) {
        return Failure{QuotedPath(place) + " could not be replaced: " + SystemMessage(errorNumber) +
                           UnrestoredText(unrestored),
                       errorNumber};
    };
    if (const Expected<void> synced = SyncFolder(staging); !synced) {
        return cannotReplace(main.target.file, synced.failure().errorNumber, {});
    }
    std::vector<MovedCompanion> moved;
    const auto fail = [&](const fs::path& place, int errorNumber) {
        std::vector<UnrestoredFile> unrestored;
        PutBack(moved, steps, unrestored);
        return cannotReplace(place, errorNumber, unrestored);
    };
    int keptCount = 0;
    for (const StagedFile& companion : companions) {
        MovedCompanion move{companion.target.file, fs::path(), false};
        if (companion.target.exists) {
            const fs::path keptAside = staging / ("~" + std::to_string(keptCount++));
            if (const int errorNumber = steps.move(move.place, keptAside)) {
                return fail(move.place, errorNumber);
            }
            move.keptAside = keptAside;
        }
        moved.push_back(move);
        if (const int errorNumber = steps.move(companion.staged, move.place)) {
            return fail(move.place, errorNumber);
        }
        moved.back().movedIn = true;
    }
    if (const int errorNumber = steps.move(main.staged, main.target.file)) {
        return fail(main.target.file, errorNumber);
    }
    // The save is done; a folder that cannot be flushed now leaves it to
    // the system's own write-back.
    for (const fs::path& folder : folders) {
        (void)SyncFolder(folder);
    }
    return {};
}

Expected<void> CommitStagedFiles(const fs::path& staging, const std::vector<StagedFile>& companions,
                                 const StagedFile& main, const std::string& cannotWrite,
                                 const ReplacementSteps& steps) {
    Expected<void> prepared = PrepareStaged(main, steps);
    for (std::size_t i = 0; prepared && i < companions.size(); ++i) {
        prepared = PrepareStaged(companions[i], steps);
    }
    if (!prepared) {
        return Prefixed(cannotWrite, prepared.failure());
    }
    if (const Expected<void> replaced = ReplaceFiles(staging, companions, main, steps); !replaced) {
        return Prefixed(cannotWrite, replaced.failure());
    }
    return {};
}

}  // namespace TavoHost
