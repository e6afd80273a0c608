#include "WholeFileWrite.h"

#include <assimp/IOStream.hpp>

#include "CheckedIOSystem.h"
#include "FilePath.h"
#include "FileReplacement.h"
#include "FolderLock.h"
#include "InterruptDeferral.h"
#include "StagingFolder.h"

namespace TavoHost {
namespace {

namespace fs = std::filesystem;

// False with `errorNumber` when a write, the flush to disk or the close
// failed.
bool WriteChecked(const fs::path& file, const std::vector<std::uint8_t>& bytes, int& errorNumber) {
    CheckedIOSystem io;
    if (Assimp::IOStream* stream = io.Open(file.c_str(), "wb")) {
        stream->Write(bytes.data(), 1, bytes.size());
        io.Close(stream);
    }
    errorNumber = io.FailureErrorNumber();
    return !io.Failed();
}

}  // namespace

bool WriteWholeFile(const SaveTarget& target, const std::wstring& displayName,
                    const std::vector<std::uint8_t>& bytes, std::wstring& error) {
    const std::wstring cannotWrite = L"Cannot write " + Quoted(displayName) + L": ";
    const fs::path folder = target.file.parent_path();
    // Declared before the staging folder, so that the folder is gone before
    // a signal that came meanwhile takes its course.
    InterruptDeferral deferral;
    StagingFolder staging;
    int errorNumber = 0;
    if (!staging.Create(folder, errorNumber)) {
        error = cannotWrite + SystemErrorText(errorNumber);
        return false;
    }
    const StagedFile file{staging.Path() / target.file.filename(), target};
    const bool written = WriteChecked(file.staged, bytes, errorNumber);
    if (deferral.Interrupted()) {
        error = cannotWrite + L"the write was interrupted.";
        return false;
    }
    if (!written) {
        error = cannotWrite + SystemErrorText(errorNumber);
        return false;
    }
    const FolderLock lock(folder, FolderLock::Mode::Exclusive);
    return CommitStagedFiles(staging.Path(), {}, file, cannotWrite, error);
}

bool WriteWholeFile(const std::wstring& fileName, const std::vector<std::uint8_t>& bytes,
                    std::wstring& error) {
    fs::path path;
    SaveTarget target;
    return ToFileSystemPath(fileName, path, error) &&
           FindSaveTarget(path, fileName, target, error) &&
           WriteWholeFile(target, fileName, bytes, error);
}

}  // namespace TavoHost
