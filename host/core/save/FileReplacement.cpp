#include "FileReplacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>

#include "FilePath.h"
#include "StagingFolder.h"
#include "TextEncoding.h"

namespace TavoHost {
namespace {

namespace fs = std::filesystem;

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

std::wstring QuotedPath(const fs::path& path) {
    return L"\"" + TavoCore::Utf8ToUtf16(path.string()) + L"\"";
}

// What a failed replacement did not put back, for the end of its error.
std::wstring UnrestoredText(const std::vector<UnrestoredFile>& unrestored) {
    std::wstring text;
    for (const UnrestoredFile& file : unrestored) {
        const std::wstring reason = L" (" + SystemErrorText(file.errorNumber) + L")";
        if (!file.existed) {
            text += L"; the new " + QuotedPath(file.place) + L" could not be removed" + reason;
        } else if (file.keptAs.empty()) {
            text += L"; " + QuotedPath(file.place) + L" could not be put back" + reason +
                    L" and its earlier content is lost";
        } else {
            text += L"; " + QuotedPath(file.place) + L" could not be put back" + reason +
                    L", its earlier content is kept as " + QuotedPath(file.keptAs);
        }
    }
    return text;
}

// Gives a staged file what the file it replaces had, and flushes that too.
bool PrepareStaged(const StagedFile& file, const ReplacementSteps& steps, int& errorNumber) {
    const int fd = open(file.staged.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        errorNumber = errno;
        return false;
    }
    bool prepared = TakeOverAttributes(fd, file.target, errorNumber);
    if (prepared && file.target.exists) {
        errorNumber = steps.sync(fd);
        prepared = errorNumber == 0;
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

bool ReplaceFiles(const fs::path& staging, const std::vector<StagedFile>& companions,
                  const StagedFile& main, ReplacementFailure& failure,
                  const ReplacementSteps& steps) {
    std::set<fs::path> folders{main.target.file.parent_path()};
    for (const StagedFile& companion : companions) {
        folders.insert(companion.target.file.parent_path());
    }
    if (!SyncFolder(staging, failure.errorNumber)) {
        failure.failedPath = main.target.file;
        return false;
    }
    std::vector<MovedCompanion> moved;
    const auto fail = [&](const fs::path& place, int errorNumber) {
        failure.failedPath = place;
        failure.errorNumber = errorNumber;
        PutBack(moved, steps, failure.unrestored);
        return false;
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
        int ignored = 0;
        SyncFolder(folder, ignored);
    }
    return true;
}

bool CommitStagedFiles(const fs::path& staging, const std::vector<StagedFile>& companions,
                       const StagedFile& main, const std::wstring& cannotWrite, std::wstring& error,
                       const ReplacementSteps& steps) {
    int errorNumber = 0;
    bool prepared = PrepareStaged(main, steps, errorNumber);
    for (std::size_t i = 0; prepared && i < companions.size(); ++i) {
        prepared = PrepareStaged(companions[i], steps, errorNumber);
    }
    if (!prepared) {
        error = cannotWrite + SystemErrorText(errorNumber);
        return false;
    }
    ReplacementFailure failure;
    if (!ReplaceFiles(staging, companions, main, failure, steps)) {
        error = cannotWrite + QuotedPath(failure.failedPath) + L" could not be replaced: " +
                SystemErrorText(failure.errorNumber) + UnrestoredText(failure.unrestored);
        return false;
    }
    return true;
}

}  // namespace TavoHost
