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

// What has been moved so far, to be undone in reverse order.
struct MovedCompanion {
    fs::path place;
    fs::path keptAside;  // empty when there was no file before
};

void PutBack(const std::vector<MovedCompanion>& moved) {
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
        if (it->keptAside.empty()) {
            std::remove(it->place.c_str());
        } else {
            std::rename(it->keptAside.c_str(), it->place.c_str());
        }
    }
}

bool Rename(const fs::path& from, const fs::path& to, int& errorNumber) {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        errorNumber = errno;
        return false;
    }
    return true;
}

// Gives a staged file what the file it replaces had, and flushes that too.
bool PrepareStaged(const StagedFile& file, int& errorNumber) {
    const int fd = open(file.staged.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        errorNumber = errno;
        return false;
    }
    bool prepared = TakeOverAttributes(fd, file.target, errorNumber);
    if (prepared && file.target.exists && fsync(fd) != 0) {
        errorNumber = errno;
        prepared = false;
    }
    close(fd);
    return prepared;
}

}  // namespace

bool ReplaceFiles(const fs::path& staging, const std::vector<StagedFile>& companions,
                  const StagedFile& main, fs::path& failedPath, int& errorNumber) {
    std::set<fs::path> folders{main.target.file.parent_path()};
    for (const StagedFile& companion : companions) {
        folders.insert(companion.target.file.parent_path());
    }
    if (!SyncFolder(staging, errorNumber)) {
        failedPath = main.target.file;
        return false;
    }
    std::vector<MovedCompanion> moved;
    int keptCount = 0;
    for (const StagedFile& companion : companions) {
        MovedCompanion move{companion.target.file, fs::path()};
        if (companion.target.exists) {
            move.keptAside = staging / ("~" + std::to_string(keptCount++));
            if (!Rename(move.place, move.keptAside, errorNumber)) {
                failedPath = move.place;
                PutBack(moved);
                return false;
            }
        }
        if (!Rename(companion.staged, move.place, errorNumber)) {
            failedPath = move.place;
            if (!move.keptAside.empty()) {
                std::rename(move.keptAside.c_str(), move.place.c_str());
            }
            PutBack(moved);
            return false;
        }
        moved.push_back(move);
    }
    if (!Rename(main.staged, main.target.file, errorNumber)) {
        failedPath = main.target.file;
        PutBack(moved);
        return false;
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
                       const StagedFile& main, const std::wstring& cannotWrite,
                       std::wstring& error) {
    int errorNumber = 0;
    bool prepared = PrepareStaged(main, errorNumber);
    for (std::size_t i = 0; prepared && i < companions.size(); ++i) {
        prepared = PrepareStaged(companions[i], errorNumber);
    }
    if (!prepared) {
        error = cannotWrite + SystemErrorText(errorNumber);
        return false;
    }
    fs::path failedPath;
    if (!ReplaceFiles(staging, companions, main, failedPath, errorNumber)) {
        error = cannotWrite + L"\"" + TavoCore::Utf8ToUtf16(failedPath.string()) +
                L"\" could not be replaced: " + SystemErrorText(errorNumber);
        return false;
    }
    return true;
}

}  // namespace TavoHost
