#include "SceneLoader.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/Logger.hpp>

#include <mutex>
#include <sstream>
#include <system_error>

#include "FilePath.h"
#include "FolderLock.h"
#include "PointFaces.h"
#include "TextEncoding.h"

namespace TavoHost {
namespace {

// The library reports through one process-wide logger; while a load runs it
// is this collector, so the load's own messages can be handed back.
class MessageCollector : public Assimp::Logger {
  public:
    explicit MessageCollector(std::vector<std::string>& messages) : messages_(messages) {}
    bool attachStream(Assimp::LogStream*, unsigned) override { return false; }
    bool detachStream(Assimp::LogStream*, unsigned) override { return false; }

  private:
    void OnDebug(const char*) override {}
    void OnVerboseDebug(const char*) override {}
    void OnInfo(const char*) override {}
    void OnWarn(const char* message) override { messages_.emplace_back(message); }
    // Readers also report recoverable trouble (a missing material file) as
    // errors and go on; whatever ends a load comes back as the error string.
    void OnError(const char* message) override { messages_.emplace_back(message); }

    std::vector<std::string>& messages_;
};

std::mutex& LoggerMutex() {
    static std::mutex mutex;
    return mutex;
}

bool HasVertices(const aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        if (scene.mMeshes[m]->mNumVertices != 0) {
            return true;
        }
    }
    return false;
}

// Refuses what the reader should never be handed, with a text that says why.
bool CheckReadableFile(const std::filesystem::path& path, const std::wstring& displayName,
                       std::wstring& error) {
    namespace fs = std::filesystem;
    std::error_code code;
    const fs::file_status status = fs::status(path, code);
    if (status.type() == fs::file_type::not_found) {
        error = L"The file " + Quoted(displayName) + L" does not exist.";
        return false;
    }
    if (code) {
        error = L"Cannot read " + Quoted(displayName) + L": " + SystemErrorText(code.value());
        return false;
    }
    if (status.type() == fs::file_type::directory) {
        error = Quoted(displayName) + L" is a folder, not a file.";
        return false;
    }
    if (status.type() != fs::file_type::regular) {
        error = Quoted(displayName) + L" is not a regular file.";
        return false;
    }
    if (fs::file_size(path, code) == 0 && !code) {
        error = L"The file " + Quoted(displayName) + L" is empty.";
        return false;
    }
    return true;
}

}  // namespace

LoadedScene LoadScene(const std::filesystem::path& path, const std::wstring& displayName) {
    LoadedScene result;
    if (!CheckReadableFile(path, displayName, result.error)) {
        return result;
    }
    std::vector<std::string> messages;
    std::string failure;
    bool heldPointClouds = false;
    {
        // A save in the same folder moves a file and its companions into
        // place under the exclusive lock; the read sees all of one save.
        std::error_code ignored;
        const FolderLock folderLock(std::filesystem::weakly_canonical(path, ignored).parent_path(),
                                    FolderLock::Mode::Shared);
        std::lock_guard<std::mutex> lock(LoggerMutex());
        Assimp::DefaultLogger::set(new MessageCollector(messages));
        Assimp::Importer importer;
        const aiScene* read = importer.ReadFile(path.u8string(), 0);
        if (read != nullptr) {
            // The importer owns the scene and hands it out const; it was made
            // by new and may be changed before the validation looks at it.
            const std::vector<aiMesh*> pointClouds =
                GiveValidationFaces(*const_cast<aiScene*>(read));
            heldPointClouds = !pointClouds.empty();
            read = importer.ApplyPostProcessing(aiProcess_ValidateDataStructure);
            if (read != nullptr) {
                TakeBackValidationFaces(pointClouds);
            }
        }
        if (read == nullptr) {
            failure = importer.GetErrorString();
        } else {
            result.scene.reset(importer.GetOrphanedScene());
        }
        Assimp::DefaultLogger::set(nullptr);  // frees the collector
    }
    for (const std::string& message : messages) {
        if (message != failure && !(heldPointClouds && message == kUnreferencedVerticesWarning)) {
            result.warnings.push_back(Shortened(TavoCore::Utf8ToUtf16(message)));
        }
    }
    if (result.scene == nullptr) {
        result.error = L"Cannot read " + Quoted(displayName) + L": " +
                       (failure.empty() ? std::wstring(L"the file-format library gave no reason.")
                                        : Shortened(TavoCore::Utf8ToUtf16(failure)));
        return result;
    }
    if (!HasVertices(*result.scene)) {
        result.scene.reset();
        result.error = L"The file " + Quoted(displayName) + L" holds no geometry.";
    }
    return result;
}

std::vector<std::string> ReadableExtensions() {
    Assimp::Importer importer;
    std::string list;  // "*.3ds;*.obj;..."
    importer.GetExtensionList(list);
    std::vector<std::string> extensions;
    std::istringstream stream(list);
    std::string item;
    while (std::getline(stream, item, ';')) {
        if (item.rfind("*.", 0) == 0) {
            extensions.push_back(item.substr(2));
        }
    }
    return extensions;
}

}  // namespace TavoHost
