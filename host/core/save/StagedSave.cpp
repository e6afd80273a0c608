#include "StagedSave.h"

#include <system_error>
#include <vector>

#include "ContainedRun.h"
#include "FilePath.h"
#include "FileReplacement.h"
#include "FolderLock.h"
#include "InterruptDeferral.h"
#include "StagingFolder.h"
#include "TextEncoding.h"

namespace TavoHost {
namespace {

namespace fs = std::filesystem;

std::wstring CrashText(const std::wstring& writerName, const ContainedOutcome& outcome) {
    std::wstring text = writerName + L" crashed (";
    if (outcome.signal != 0) {
        text += L"signal " + std::to_wstring(outcome.signal);
    } else {
        text += L"exit status " + std::to_wstring(outcome.exitStatus);
    }
    return text + L").";
}

// What the writer left in `staging` beside the main file, each with what it
// replaces beside the target.
bool CollectCompanions(const fs::path& staging, const fs::path& stagedMain,
                       const fs::path& targetFolder, std::vector<StagedFile>& companions,
                       std::wstring& error) {
    std::error_code code;
    for (const fs::directory_entry& entry : fs::directory_iterator(staging, code)) {
        if (entry.path() == stagedMain) {
            continue;
        }
        StagedFile companion;
        companion.staged = entry.path();
        const fs::path place = targetFolder / entry.path().filename();
        if (!FindSaveTarget(place, TavoCore::Utf8ToUtf16(place.string()), companion.target,
                            error)) {
            return false;
        }
        companions.push_back(companion);
    }
    if (code) {
        error = L"Cannot list the written files: " + SystemErrorText(code.value());
        return false;
    }
    return true;
}

}  // namespace

std::wstring CannotWrite(const std::wstring& displayName) {
    return L"Cannot write " + Quoted(displayName) + L": ";
}

bool SaveStaged(const SaveTarget& target, const std::wstring& displayName,
                const std::wstring& writerName, const StagedWriter& write, std::wstring& error) {
    const std::wstring cannotWrite = CannotWrite(displayName);
    const std::wstring interrupted = cannotWrite + L"the save was interrupted.";
    const fs::path targetFolder = target.file.parent_path();
    // Declared before the staging folder, so that the folder is gone before
    // a signal that came meanwhile takes its course.
    InterruptDeferral deferral;
    StagingFolder staging;
    int errorNumber = 0;
    if (!staging.Create(targetFolder, errorNumber)) {
        error = cannotWrite + SystemErrorText(errorNumber);
        return false;
    }
    RemoveAbandonedStagingFolders(targetFolder);
    const StagedFile main{staging.Path() / target.file.filename(), target};
    const ContainedOutcome outcome =
        RunContained([&](std::string& message) { return write(main.staged, message); },
                     [&] { return deferral.Interrupted(); });
    if (deferral.Interrupted()) {
        error = interrupted;
        return false;
    }
    if (outcome.startError != 0) {
        error = cannotWrite + L"the writer could not be started: " +
                SystemErrorText(outcome.startError);
        return false;
    }
    if (!outcome.finished) {
        error = cannotWrite + CrashText(writerName, outcome);
        return false;
    }
    if (!outcome.succeeded) {
        error = cannotWrite + Shortened(TavoCore::Utf8ToUtf16(outcome.message));
        return false;
    }
    // What the companions replace is looked at under the lock, so that
    // another save cannot change it before they are moved. A signal while
    // another process holds it ends the save as one during the writing does.
    const FolderLock lock(targetFolder, FolderLock::Mode::Exclusive,
                          [&] { return deferral.Interrupted(); });
    if (lock.Result() == FolderLock::Outcome::Stopped || deferral.Interrupted()) {
        error = interrupted;
        return false;
    }
    if (lock.Result() == FolderLock::Outcome::TimedOut) {
        error = cannotWrite + FolderLockWaitText(targetFolder);
        return false;
    }
    std::vector<StagedFile> companions;
    if (!CollectCompanions(staging.Path(), main.staged, targetFolder, companions, error)) {
        return false;
    }
    return CommitStagedFiles(staging.Path(), companions, main, cannotWrite, error);
}

}  // namespace TavoHost
