#include "WholeFileWrite.h"

#include <assimp/IOStream.hpp>

#include <cstring>

#include "CheckedIOSystem.h"
#include "FilePath.h"
#include "StagedSave.h"

namespace TavoHost {
namespace {

namespace fs = std::filesystem;

// False with the system's reason when a write, the flush to disk or the
// close failed.
bool WriteChecked(const fs::path& file, const std::vector<std::uint8_t>& bytes,
                  std::string& message) {
    CheckedIOSystem io;
    if (Assimp::IOStream* stream = io.Open(file.c_str(), "wb")) {
        stream->Write(bytes.data(), 1, bytes.size());
        io.Close(stream);
    }
    if (io.Failed()) {
        message = std::string(std::strerror(io.FailureErrorNumber())) + ".";
        return false;
    }
    return true;
}

}  // namespace

bool WriteWholeFile(const SaveTarget& target, const std::wstring& displayName,
                    const std::vector<std::uint8_t>& bytes, std::wstring& error) {
    return SaveStaged(
        target, displayName, L"the file writer",
        [&](const fs::path& staged, std::string& message) {
            return WriteChecked(staged, bytes, message);
        },
        error);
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
