#include "StagedSave.h"

#include <system_error>
#include <vector>

#include "ContainedRun.h"
#include "FailureText.h"
#include "FilePath.h"
#include "FileReplacement.h"
#include "FolderLock.h"
#include "InterruptDeferral.h"
#include "StagingFolder.h"
#include "TextEncoding.h"

namespace TavoHost {
namespace {

namespace fs = std::filesystem;

std::string CrashText(const std::string& writerName, const ContainedOutcome& outcome) {
    std::string text = writerName + " crashed (";
    if (outcome.signal != 0) {
        text += "signal " + std::to_string(outcome.signal);
    } else {
        text += "exit status " + std::to_string(outcome.exitStatus);
    }
    return text + ").";
}

// What the writer left in `staging` beside the main file, each with what it
// replaces beside the target.
Expected<std::vector<StagedFile>> CollectCompanions(const fs::path& staging,
                                                    const fs::path& stagedMain,
                                                    const fs::path& targetFolder) {
    std::vector<StagedFile> companions;
    std::error_code code;
    for (const fs::directory_entry& entry : fs::directory_iterator(staging, code)) {
        if (entry.path() == stagedMain) {
            continue;
        }
        const fs::path place = targetFolder / entry.path().filename();
        Expected<SaveTarget> target = FindSaveTarget(place, place.string());
        if (!target) {
            return target.failure();
        }
        companions.push_back(StagedFile{entry.path(), *std::move(target)});
    }
    if (code) {
        return SystemFailure(code.value(), "Cannot list the written files: ");
    }
    return companions;
}

}  // namespace

std::string CannotWrite(const std::string& displayName) {
    return "Cannot write " + Quoted(displayName) + ": ";
}

Expected<void> SaveStaged(const SaveTarget& target, const std::string& displayName,
                          const std::string& writerName, const StagedWriter& write) {
    const std::string cannotWrite = CannotWrite(displayName);
    const Failure interrupted{cannotWrite + "the save was interrupted."};
    const fs::path targetFolder = target.file.parent_path();
    // Declared before the staging folder, so that the folder is gone before
    // a signal that came meanwhile takes its course.
    InterruptDeferral deferral;
    StagingFolder staging;
    if (const Expected<void> created = staging.Create(targetFolder); !created) {
        return Prefixed(cannotWrite, created.failure());
    }
    RemoveAbandonedStagingFolders(targetFolder);
    const StagedFile main{staging.Path() / target.file.filename(), target};
    const ContainedOutcome outcome = RunContained(
        [&]() -> Expected<std::string> {
            const Expected<void> written = write(main.staged);
            if (!written) {
                return written.failure();
            }
            return std::string();
        },
        [&] { return deferral.Interrupted(); });
    if (deferral.Interrupted()) {
        return interrupted;
    }
    if (outcome.startError != 0) {
        return SystemFailure(outcome.startError, cannotWrite + "the writer could not be started: ");
    }
    if (!outcome.finished) {
        return Failure{cannotWrite + CrashText(writerName, outcome)};
    }
    if (!outcome.succeeded) {
        return Failure{cannotWrite + Shortened(outcome.message)};
    }
    // What the companions replace is looked at under the lock, so that
    // another save cannot change it before they are moved. A signal while
    // another process holds it ends the save as one during the writing does.
    const FolderLock lock(targetFolder, FolderLock::Mode::Exclusive,
                          [&] { return deferral.Interrupted(); });
    if (lock.Result() == FolderLock::Outcome::Stopped || deferral.Interrupted()) {
        return interrupted;
    }
    if (lock.Result() == FolderLock::Outcome::TimedOut) {
        return Failure{cannotWrite + FolderLockWaitText(targetFolder)};
    }
    const Expected<std::vector<StagedFile>> companions =
        CollectCompanions(staging.Path(), main.staged, targetFolder);
    if (!companions) {
        return companions.failure();
    }
    return CommitStagedFiles(staging.Path(), *companions, main, cannotWrite);
}

}  // namespace TavoHost
