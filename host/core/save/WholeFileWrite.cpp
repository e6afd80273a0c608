/*
 * Replaces a file's content with a block of bytes, all or nothing: the name is resolved to a save
 * target, and SaveStaged has the bytes written to a staged file before moving that into place.
 */
#include "WholeFileWrite.h"

#include <assimp/IOStream.hpp>

#include "CheckedIOSystem.h"
#include "FailureText.h"
#include "FilePath.h"
#include "StagedSave.h"

namespace TavoHost {
namespace {

namespace fs = std::filesystem;

// Fails with the system's reason when a write, the flush to disk or the
// close failed.
Expected<void> WriteChecked(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    CheckedIOSystem io;
    if (Assimp::IOStream* stream = io.Open(file.c_str(), "wb")) {
        // The count Write returns is not looked at here; the outcome is asked of `io` once, after
        // the close and the flush.
        stream->Write(bytes.data(), 1, bytes.size());
        io.Close(stream);
    }
    io.SyncWritten();
    if (io.Failed()) {
        return Failure{SystemMessage(io.FailureErrorNumber()) + ".", io.FailureErrorNumber()};
    }
    return {};
}

}  // namespace

Expected<void> WriteWholeFile(const SaveTarget& target, const std::string& displayName,
                              const std::vector<std::uint8_t>& bytes) {
    // The captured references stay valid because SaveStaged calls the writer before it returns.
    return SaveStaged(target, displayName, "the file writer",
                      [&](const fs::path& staged) { return WriteChecked(staged, bytes); });
}

Expected<void> WriteWholeFile(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
    const Expected<fs::path> path = FileSystemPath(fileName);
    if (!path) {
        return path.failure();
    }
    // A failure from here already starts with the CannotWrite text, so it is passed on without
    // another prefix.
    const Expected<SaveTarget> target = FindSaveTarget(*path, fileName);
    if (!target) {
        return target.failure();
    }
    return WriteWholeFile(*target, fileName, bytes);
}

}  // namespace TavoHost
