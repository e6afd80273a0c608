#include "SceneLoader.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/Logger.hpp>

#include <assimp/ProgressHandler.hpp>

#include <atomic>
#include <mutex>
#include <new>
#include <optional>
#include <sstream>
#include <system_error>

#include "ContainedRun.h"
#include "FilePath.h"
#include "FolderLock.h"
#include "InterruptDeferral.h"
#include "LibrarySceneFromCompact.h"
#include "MappedFile.h"
#include "NodeGraphCheck.h"
#include "OwnReaders.h"
#include "PointFaces.h"
#include "SceneHandover.h"
#include "TextEncoding.h"
#include "ZELVizCore/Utils.h"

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

// The library validates a scene right after its reader made it, before
// any other step looks at it; a mesh without faces (a point cloud) would
// fail that. The library reports the end of the file's reading to the
// progress handler with the new scene in place and before the validation
// runs: that is where such meshes get their validation face.
class ValidationFacesHook : public Assimp::ProgressHandler {
  public:
    ValidationFacesHook(const Assimp::Importer& importer, std::vector<aiMesh*>& changed)
        : importer_(importer), changed_(changed) {}
    bool Update(float) override { return true; }
    void UpdateFileRead(int, int) override {
        const aiScene* scene = importer_.GetScene();
        if (scene != nullptr && !done_) {
            done_ = true;
            // The importer owns the scene and hands it out const; it was
            // made by new and may be changed before the validation runs.
            changed_ = GiveValidationFaces(*const_cast<aiScene*>(scene));
        }
    }

  private:
    const Assimp::Importer& importer_;
    std::vector<aiMesh*>& changed_;
    bool done_ = false;
};

std::atomic<double> readSeconds{kDefaultReadSeconds};

std::wstring CannotRead(const std::wstring& displayName) {
    return L"Cannot read " + Quoted(displayName) + L": ";
}

// "the .mdl reader", from the file's extension, which picks the reader.
std::wstring ReaderName(const std::wstring& displayName) {
    const std::wstring extension = ZELVizCore::Utils::GetFileExtension(displayName);
    return extension.empty() ? L"the file-format library's reader"
                             : L"the ." + extension + L" reader";
}

std::wstring SecondsText(double seconds) {
    std::ostringstream text;
    text << seconds;
    return TavoCore::Utf8ToUtf16(text.str());
}

// The error of a read whose child did not hand back an answer.
std::wstring UnfinishedText(const ContainedOutcome& outcome, const std::wstring& displayName,
                            double seconds) {
    const std::wstring reader = ReaderName(displayName);
    if (outcome.startError != 0) {
        return CannotRead(displayName) + L"the reader could not be started: " +
               SystemErrorText(outcome.startError);
    }
    if (outcome.timedOut) {
        return CannotRead(displayName) + reader + L" did not finish within " +
               SecondsText(seconds) + L" s, the time limit of a read.";
    }
    if (!outcome.answerFailure.empty()) {
        return CannotRead(displayName) + TavoCore::Utf8ToUtf16(outcome.answerFailure);
    }
    std::wstring text = CannotRead(displayName) + reader + L" crashed (";
    if (outcome.signal != 0) {
        text += L"signal " + std::to_wstring(outcome.signal);
    } else {
        text += L"exit status " + std::to_wstring(outcome.exitStatus);
    }
    return text + L").";
}

std::wstring FailureText(const Failure& failure) {
    return failure.errorNumber != 0 ? SystemErrorText(failure.errorNumber)
                                    : Shortened(TavoCore::Utf8ToUtf16(failure.text));
}

std::string LowerExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().u8string();
    if (!extension.empty())
        extension.erase(0, 1);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

// The read by our own reader of the format, when there is one and it takes
// the file; nothing when the file is left to the library. What comes back
// is what the library's path gives: its scene, validated, or an error.
std::optional<LoadedScene> ReadWithOwnReader(const std::filesystem::path& path,
                                             const std::wstring& displayName) {
    const std::string extension = LowerExtension(path);
    const std::optional<OwnReader> reader = FindOwnReader(extension);
    if (!reader) {
        return std::nullopt;
    }
    LoadedScene result;
    try {
        Expected<MappedFile> file = MappedFile::Open(path);
        if (!file) {
            result.error = CannotRead(displayName) + FailureText(file.failure());
            return result;
        }
        Expected<std::optional<CompactScene>> read =
            reader->read(ReadSource{file->Bytes(), path.parent_path()});
        if (!read) {
            result.error = CannotRead(displayName) + FailureText(read.failure());
            return result;
        }
        if (!*read) {
            return std::nullopt;
        }
        std::vector<std::string> messages;
        Expected<std::unique_ptr<aiScene>> made =
            LibrarySceneFromCompact(std::move(**read), extension, messages);
        if (!made) {
            result.error = CannotRead(displayName) + FailureText(made.failure());
            return result;
        }
        result.scene = std::move(*made);
        for (const std::string& message : messages) {
            if (!(message == kUnreferencedVerticesWarning && HasMeshWithoutFaces(*result.scene))) {
                result.warnings.push_back(Shortened(TavoCore::Utf8ToUtf16(message)));
            }
        }
    } catch (const std::bad_alloc& error) {
        // The memory limit's text, as the library gives it for its readers.
        result.scene.reset();
        result.error = CannotRead(displayName) + TavoCore::Utf8ToUtf16(error.what());
        return result;
    }
    if (!HasVertices(*result.scene)) {
        result.scene.reset();
        result.error = L"The file " + Quoted(displayName) + L" holds no geometry.";
    }
    return result;
}

}  // namespace

LoadedScene ReadSceneHere(const std::filesystem::path& path, const std::wstring& displayName) {
    if (std::optional<LoadedScene> own = ReadWithOwnReader(path, displayName)) {
        return std::move(*own);
    }
    LoadedScene result;
    std::vector<std::string> messages;
    std::string failure;
    bool heldPointClouds = false;
    std::string repeatedNode;
    bool repeated = false;
    {
        // A contained child has this one thread: the lock may have been
        // held by another thread of the parent when it forked.
        std::unique_lock<std::mutex> lock(LoggerMutex(), std::defer_lock);
        if (!InContainedChild()) {
            lock.lock();
        }
        Assimp::DefaultLogger::set(new MessageCollector(messages));
        {
            Assimp::Importer importer;
            std::vector<aiMesh*> pointClouds;
            importer.SetProgressHandler(new ValidationFacesHook(importer, pointClouds));
            const aiScene* read =
                importer.ReadFile(path.u8string(), aiProcess_ValidateDataStructure);
            heldPointClouds = !pointClouds.empty();
            if (read == nullptr) {
                failure = importer.GetErrorString();
            } else {
                TakeBackValidationFaces(pointClouds);
                repeated = FindRepeatedNode(*read, repeatedNode);
                aiScene* scene = importer.GetOrphanedScene();
                if (repeated) {
                    // Freeing it would free that node twice (or without
                    // end): it is left as it is, to go with the process.
                    static_cast<void>(scene);
                } else {
                    result.scene.reset(scene);
                }
            }
        }
        Assimp::DefaultLogger::set(nullptr);  // frees the collector
    }
    for (const std::string& message : messages) {
        if (message != failure && !(heldPointClouds && message == kUnreferencedVerticesWarning)) {
            result.warnings.push_back(Shortened(TavoCore::Utf8ToUtf16(message)));
        }
    }
    if (repeated) {
        result.error = CannotRead(displayName) + L"its node graph reaches the node " +
                       Quoted(Shortened(TavoCore::Utf8ToUtf16(repeatedNode))) + L" more than once.";
        return result;
    }
    if (result.scene == nullptr) {
        result.error = CannotRead(displayName) +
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

LoadedScene LoadScene(const std::filesystem::path& path, const std::wstring& displayName) {
    LoadedScene result;
    if (!CheckReadableFile(path, displayName, result.error)) {
        return result;
    }
    // A save in the same folder moves a file and its companions into place
    // under the exclusive lock; the read sees all of one save. A wait for it,
    // and the read, end as a save's do: by the wait's limit, by Ctrl-C at the
    // prompt, or by SIGINT or SIGTERM, which then take their course.
    std::error_code ignored;
    const std::filesystem::path folder =
        std::filesystem::weakly_canonical(path, ignored).parent_path();
    if (InContainedChild()) {
        const FolderLock folderLock(folder, FolderLock::Mode::Shared);
        return ReadSceneHere(path, displayName);
    }
    const InterruptDeferral deferral;
    const FolderLock folderLock(folder, FolderLock::Mode::Shared,
                                [&] { return deferral.Interrupted(); });
    if (folderLock.Result() == FolderLock::Outcome::Stopped || deferral.Interrupted()) {
        result.error = CannotRead(displayName) + L"the read was interrupted.";
        return result;
    }
    if (folderLock.Result() == FolderLock::Outcome::TimedOut) {
        result.error = CannotRead(displayName) + FolderLockWaitText(folder);
        return result;
    }
    ContainedLimits limits;
    limits.seconds = ReadTimeLimit();
    limits.stop = [&] { return deferral.Interrupted(); };
    std::string failure;
    bool unpacked = false;
    limits.takeAnswer = [&](ContainedOutcome& answered) {
        if (!answered.succeeded) {
            failure = "the read scene could not be handed over: " + answered.message;
            return;
        }
        // No other thread's read may hear the library's messages meanwhile.
        std::lock_guard<std::mutex> lock(LoggerMutex());
        try {
            unpacked = UnpackLoadedScene(answered.message, result, failure);
        } catch (const std::bad_alloc& error) {
            // The memory limit's text, as a read in this process gives it.
            failure = error.what();
        }
        answered.message.clear();
        answered.message.shrink_to_fit();
    };
    const ContainedOutcome outcome = RunContained(
        [&](std::string& answer) {
            std::string packFailure;
            LoadedScene loaded = ReadSceneHere(path, displayName);
            if (!PackLoadedScene(loaded, answer, packFailure)) {
                answer = packFailure;
                return false;
            }
            return true;
        },
        limits);
    if (!outcome.finished) {
        result.error = deferral.Interrupted()
                           ? CannotRead(displayName) + L"the read was interrupted."
                           : UnfinishedText(outcome, displayName, limits.seconds);
        return result;
    }
    if (unpacked) {
        return result;
    }
    result.scene.reset();
    result.error = CannotRead(displayName) + Shortened(TavoCore::Utf8ToUtf16(failure));
    return result;
}

void SetReadTimeLimit(double seconds) {
    readSeconds = seconds;
}

double ReadTimeLimit() {
    return readSeconds;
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
