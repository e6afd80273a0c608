#include "SceneLoader.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/Logger.hpp>

#include <assimp/ProgressHandler.hpp>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "ArrayArena.h"
#include "CompactHandover.h"
#include "ContainedRun.h"
#include "FailureText.h"
#include "FilePath.h"
#include "FolderLock.h"
#include "InterruptDeferral.h"
#include "LibrarySceneFromCompact.h"
#include "MappedFile.h"
#include "NodeGraphCheck.h"
#include "OwnReaders.h"
#include "PointFaces.h"
#include "SceneHandover.h"
#include "ScenePart.h"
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
Expected<void> CheckReadableFile(const std::filesystem::path& path,
                                 const std::string& displayName) {
    namespace fs = std::filesystem;
    std::error_code code;
    const fs::file_status status = fs::status(path, code);
    if (status.type() == fs::file_type::not_found) {
        return Failure{"The file " + Quoted(displayName) + " does not exist.", ENOENT};
    }
    if (code) {
        return SystemFailure(code.value(), "Cannot read " + Quoted(displayName) + ": ");
    }
    if (status.type() == fs::file_type::directory) {
        return Failure{Quoted(displayName) + " is a folder, not a file."};
    }
    if (status.type() != fs::file_type::regular) {
        return Failure{Quoted(displayName) + " is not a regular file."};
    }
    if (fs::file_size(path, code) == 0 && !code) {
        return Failure{"The file " + Quoted(displayName) + " is empty."};
    }
    return {};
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

std::string CannotRead(const std::string& displayName) {
    return "Cannot read " + Quoted(displayName) + ": ";
}

// "the .mdl reader", from the file's extension, which picks the reader.
std::string ReaderName(const std::string& displayName) {
    const std::wstring extension =
        ZELVizCore::Utils::GetFileExtension(TavoCore::Utf8ToUtf16(displayName));
    return extension.empty() ? "the file-format library's reader"
                             : "the ." + TavoCore::Utf16ToUtf8(extension) + " reader";
}

std::string SecondsText(double seconds) {
    std::ostringstream text;
    text << seconds;
    return text.str();
}

// The error of a read whose child did not hand back an answer.
Failure UnfinishedFailure(const ContainedOutcome& outcome, const std::string& displayName,
                          double seconds) {
    const std::string reader = ReaderName(displayName);
    if (outcome.startError != 0) {
        return SystemFailure(outcome.startError,
                             CannotRead(displayName) + "the reader could not be started: ");
    }
    if (outcome.timedOut) {
        return Failure{CannotRead(displayName) + reader + " did not finish within " +
                       SecondsText(seconds) + " s, the time limit of a read."};
    }
    if (!outcome.answerFailure.empty()) {
        return Failure{CannotRead(displayName) + Utf8Text(outcome.answerFailure)};
    }
    std::string text = CannotRead(displayName) + reader + " crashed (";
    if (outcome.signal != 0) {
        text += "signal " + std::to_string(outcome.signal);
    } else {
        text += "exit status " + std::to_string(outcome.exitStatus);
    }
    return Failure{text + ")."};
}

std::string FailureText(const Failure& failure) {
    return failure.errorNumber != 0 ? SystemMessage(failure.errorNumber) : Shortened(failure.text);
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
// the file; nothing when the file is left to the library. `geometryOnly` as
// ReadSource has it.
std::optional<Expected<CompactRead>> ReadCompactHere(const std::filesystem::path& path,
                                                     const std::string& displayName,
                                                     bool geometryOnly = false) {
    std::string extension = LowerExtension(path);
    const std::optional<OwnReader> reader = FindOwnReader(extension);
    if (!reader) {
        return std::nullopt;
    }
    Expected<MappedFile> file = MappedFile::Open(path);
    if (!file) {
        return Expected<CompactRead>(
            Failure{CannotRead(displayName) + FailureText(file.failure())});
    }
    // A file named without a folder is in the working one, where its
    // companions (an OBJ's material library, a glTF's buffers) are too.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    Expected<std::optional<CompactScene>> read =
        reader->read(ReadSource{file->Bytes(), folder, path.filename().u8string(),
                                [&file](std::size_t end) { file->Release(end); }, geometryOnly});
    if (!read) {
        return Expected<CompactRead>(
            Failure{CannotRead(displayName) + FailureText(read.failure())});
    }
    if (!*read) {
        return std::nullopt;
    }
    return Expected<CompactRead>(CompactRead{std::move(**read), std::move(extension)});
}

// What the library's path gives for a compact scene: its scene, validated,
// with the validation's warnings, or an error.
LoadedScene FromCompact(CompactRead read, const std::string& displayName) {
    LoadedScene result;
    try {
        std::vector<std::string> messages;
        Expected<std::unique_ptr<aiScene>> made =
            LibrarySceneFromCompact(std::move(read.scene), read.extension, messages);
        if (!made) {
            result.scene = Failure{CannotRead(displayName) + FailureText(made.failure())};
            return result;
        }
        result.scene = std::move(*made);
        result.readByOwnReader = true;
        for (const std::string& message : messages) {
            if (!(message == kUnreferencedVerticesWarning && HasMeshWithoutFaces(**result.scene))) {
                result.warnings.push_back(Shortened(message));
            }
        }
    } catch (const std::bad_alloc& error) {
        // The memory limit's text, as the library gives it for its readers.
        result.scene = Failure{CannotRead(displayName) + error.what()};
        return result;
    }
    if (!HasVertices(**result.scene)) {
        result.scene = Failure{"The file " + Quoted(displayName) + " holds no geometry."};
    }
    return result;
}

bool AnyVertex(const CompactScene& scene) {
    return std::any_of(scene.meshes.begin(), scene.meshes.end(),
                       [](const CompactMesh& mesh) { return !mesh.positions.empty(); });
}

bool HasMeshWithoutFaces(const CompactScene& scene) {
    return std::any_of(scene.meshes.begin(), scene.meshes.end(), [](const CompactMesh& mesh) {
        return mesh.FaceCount() == 0 && !mesh.positions.empty();
    });
}

// What FromCompact says of a compact scene, without making the library's
// scene of it: why it cannot be read, or the warnings its reading gives.
Expected<std::vector<std::string>> CheckRead(const CompactScene& scene,
                                             const std::string& displayName) {
    if (Expected<void> sound = CheckCompactScene(scene); !sound) {
        return Failure{CannotRead(displayName) + FailureText(sound.failure())};
    }
    if (!AnyVertex(scene)) {
        return Failure{"The file " + Quoted(displayName) + " holds no geometry."};
    }
    std::vector<std::string> warnings;
    if (!HasMeshWithoutFaces(scene) && HasUnreferencedVertices(scene)) {
        warnings.push_back(Shortened(kUnreferencedVerticesWarning));
    }
    return warnings;
}

// The document's part of a file our reader read: the compact scene, whose
// library scene is made when something asks for it.
LoadedPart PartOfCompact(CompactRead read, const std::string& displayName) {
    LoadedPart result;
    try {
        Expected<std::vector<std::string>> warnings = CheckRead(read.scene, displayName);
        if (!warnings) {
            result.part = warnings.failure();
            return result;
        }
        result.warnings = *std::move(warnings);
        const std::string extension = read.extension;
        result.part = std::make_shared<const ScenePart>(
            std::move(read.scene), std::move(read.extension),
            [extension](const CompactScene& scene) {
                Expected<std::unique_ptr<aiScene>> made = LibrarySceneOfCompact(scene, extension);
                if (!made) {  // the scene was checked when it was read
                    throw std::runtime_error(made.failure().text);
                }
                return *std::move(made);
            });
    } catch (const std::bad_alloc& error) {
        result.part = Failure{CannotRead(displayName) + error.what()};
    }
    return result;
}

std::optional<LoadedScene> ReadWithOwnReader(const std::filesystem::path& path,
                                             const std::string& displayName) {
    std::optional<Expected<CompactRead>> read;
    try {
        read = ReadCompactHere(path, displayName);
    } catch (const std::bad_alloc& error) {
        LoadedScene failed;
        failed.scene = Failure{CannotRead(displayName) + error.what()};
        return failed;
    }
    if (!read) {
        return std::nullopt;
    }
    if (!*read) {
        LoadedScene failed;
        failed.scene = read->failure();
        return failed;
    }
    return FromCompact(std::move(**read), displayName);
}

// The child's answer starts with one of these: which of the handovers
// follows. A compact scene goes through a memory file that the parent made
// (two copies fewer than through the pipe, and no block of the answer's
// size on either side) or, where there is none, in the answer.
constexpr char kLibrarySceneAnswer = 'L';
constexpr char kCompactSceneAnswer = 'C';
constexpr char kCompactSceneInMemoryFile = 'M';

// The memory file of one read, closed with it; -1 where the system has none.
class HandoverFile {
  public:
    HandoverFile() : fd_(memfd_create("tavo-read-handover", MFD_CLOEXEC | MFD_ALLOW_SEALING)) {}
    ~HandoverFile() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    HandoverFile(const HandoverFile&) = delete;
    HandoverFile& operator=(const HandoverFile&) = delete;
    int Fd() const { return fd_; }

  private:
    int fd_;
};

// A short text (an extension) as its length in one byte and its bytes.
void PutAnswerText(std::string& answer, const std::string& text) {
    answer +=
        static_cast<char>(static_cast<unsigned char>(std::min<std::size_t>(text.size(), 255)));
    answer.append(text, 0, std::min<std::size_t>(text.size(), 255));
}

Expected<std::string> TakeAnswerText(std::string_view& rest) {
    if (rest.empty() || rest.size() - 1 < static_cast<unsigned char>(rest[0])) {
        return Failure{"the reader's answer is cut short."};
    }
    const std::size_t length = static_cast<unsigned char>(rest[0]);
    std::string text(rest.substr(1, length));
    rest.remove_prefix(1 + length);
    return text;
}

// What the child of LoadScene answers: the compact scene of our reader, or
// the library's read scene.
Expected<std::string> ReadAndPack(const std::filesystem::path& path, const std::string& displayName,
                                  int handover) {
    std::string answer;
    // The reader's large arrays are made in the memory file, so that the
    // handover names them instead of writing them there a second time.
    if (handover >= 0) {
        ArrayArena::Start(handover);
    }
    std::optional<Expected<CompactRead>> compact;
    try {
        compact = ReadCompactHere(path, displayName);
    } catch (const std::bad_alloc& error) {
        compact = Expected<CompactRead>(Failure{CannotRead(displayName) + error.what()});
    }
    if (compact && *compact) {
        // The scene is not used after it is written: each array is freed
        // once it is in the memory file, so that this process holds about
        // one scene, not the scene and the file both. A file that cannot be
        // as long as the scene (past a file-size limit) leaves the scene
        // whole for the answer.
        const std::uint64_t from = ArrayArena::End();
        if (handover >= 0 && lseek(handover, static_cast<off_t>(from), SEEK_SET) >= 0 &&
            SizeForCompactScene((*compact)->scene, handover)) {
            const Expected<void> written =
                WriteCompactScene(std::move((*compact)->scene), handover);
            if (!written) {
                // Past the sizing, a write fails for want of memory for the
                // file's pages, which an answer with a copy of the scene
                // would want too; and the scene's arrays are spent by now.
                const int errorNumber = written.failure().errorNumber;
                return Failure{SystemMessage(errorNumber) + ".", errorNumber};
            }
            answer += kCompactSceneInMemoryFile;
            PutAnswerText(answer, (*compact)->extension);
            answer.append(reinterpret_cast<const char*>(&from), sizeof from);
            return answer;
        }
        answer += kCompactSceneAnswer;
        PutAnswerText(answer, (*compact)->extension);
        PackCompactScene((*compact)->scene, answer);
        return answer;
    }
    LoadedScene loaded;
    if (compact) {
        loaded.scene = compact->failure();
    } else {
        loaded = ReadSceneHere(path, displayName);
    }
    answer += kLibrarySceneAnswer;
    const Expected<void> packed = PackLoadedScene(loaded, answer);
    if (!packed) {
        return packed.failure();
    }
    return answer;
}

// The parent's side of ReadAndPack.
Expected<void> UnpackAnswer(const std::string& answer, const std::string& displayName,
                            LoadedScene& result, std::optional<CompactRead>* keep, int handover) {
    if (!answer.empty() &&
        (answer[0] == kCompactSceneAnswer || answer[0] == kCompactSceneInMemoryFile)) {
        std::string_view rest(answer);
        rest.remove_prefix(1);
        Expected<std::string> extension = TakeAnswerText(rest);
        if (!extension) {
            return extension.failure();
        }
        // From the memory file, where the packed bytes start at `from`.
        std::uint64_t from = 0;
        if (answer[0] == kCompactSceneInMemoryFile) {
            if (rest.size() != sizeof from) {
                return Failure{"the reader's answer is cut short."};
            }
            std::memcpy(&from, rest.data(), sizeof from);
        }
        Expected<CompactScene> scene = answer[0] == kCompactSceneInMemoryFile
                                           ? TakeCompactScene(handover, from)
                                           : UnpackCompactScene(rest);
        if (!scene) {
            return scene.failure();
        }
        CompactRead read{std::move(*scene), std::move(*extension)};
        if (keep != nullptr) {
            *keep = std::move(read);
        } else {
            result = FromCompact(std::move(read), displayName);
        }
        return {};
    }
    if (answer.empty() || answer[0] != kLibrarySceneAnswer) {
        return Failure{"the reader's answer is cut short."};
    }
    return UnpackLoadedScene(std::string_view(answer).substr(1), result);
}

}  // namespace

LoadedScene ReadSceneHere(const std::filesystem::path& path, const std::string& displayName) {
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
                    result.scene = std::unique_ptr<aiScene>(scene);
                }
            }
        }
        Assimp::DefaultLogger::set(nullptr);  // frees the collector
    }
    for (const std::string& message : messages) {
        if (message != failure && !(heldPointClouds && message == kUnreferencedVerticesWarning)) {
            result.warnings.push_back(Shortened(message));
        }
    }
    if (repeated) {
        result.scene = Failure{CannotRead(displayName) + "its node graph reaches the node " +
                               Quoted(Shortened(repeatedNode)) + " more than once."};
        return result;
    }
    if (!result.scene) {
        result.scene =
            Failure{CannotRead(displayName) +
                    (failure.empty() ? std::string("the file-format library gave no reason.")
                                     : Shortened(failure))};
        return result;
    }
    if (!HasVertices(**result.scene)) {
        result.scene = Failure{"The file " + Quoted(displayName) + " holds no geometry."};
    }
    return result;
}

bool HoldsExactly(const std::filesystem::path& path, const CompactScene& scene) {
    const std::optional<OwnReader> reader = FindOwnReader(LowerExtension(path));
    if (!reader || reader->holdsExactly == nullptr) {
        return false;
    }
    Expected<MappedFile> file = MappedFile::Open(path);
    if (!file) {
        return false;
    }
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    try {
        return reader->holdsExactly(ReadSource{file->Bytes(), folder, path.filename().u8string(),
                                               [&file](std::size_t end) { file->Release(end); }},
                                    scene);
    } catch (const std::bad_alloc&) {
        return false;  // the whole read that follows says so
    }
}

std::optional<Expected<CompactScene>> ReadBackWithOwnReader(const std::filesystem::path& path,
                                                            const std::string& displayName) {
    if (!FindOwnReader(LowerExtension(path))) {
        return std::nullopt;
    }
    if (Expected<void> readable = CheckReadableFile(path, displayName); !readable) {
        return Expected<CompactScene>(readable.failure());
    }
    std::optional<Expected<CompactRead>> read;
    try {
        read = ReadCompactHere(path, displayName, true);
    } catch (const std::bad_alloc& error) {
        return Expected<CompactScene>(Failure{CannotRead(displayName) + error.what()});
    }
    if (!read) {
        return std::nullopt;
    }
    if (!*read) {
        return Expected<CompactScene>(read->failure());
    }
    CompactScene& scene = (*read)->scene;
    if (Expected<std::vector<std::string>> checked = CheckRead(scene, displayName); !checked) {
        return Expected<CompactScene>(checked.failure());
    }
    return Expected<CompactScene>(std::move(scene));
}

namespace {

// LoadScene; with `keep`, a file our reader read is answered there as its
// compact scene, unchecked, and the result is left without a scene.
LoadedScene LoadSceneKeeping(const std::filesystem::path& path, const std::string& displayName,
                             std::optional<CompactRead>* keep) {
    LoadedScene result;
    if (Expected<void> readable = CheckReadableFile(path, displayName); !readable) {
        result.scene = readable.failure();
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
        result.scene = Failure{CannotRead(displayName) + "the read was interrupted."};
        return result;
    }
    if (folderLock.Result() == FolderLock::Outcome::TimedOut) {
        result.scene = Failure{CannotRead(displayName) + FolderLockWaitText(folder)};
        return result;
    }
    const HandoverFile handover;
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
            const Expected<void> taken =
                UnpackAnswer(answered.message, displayName, result, keep, handover.Fd());
            unpacked = static_cast<bool>(taken);
            if (!taken) {
                failure = taken.failure().text;
            }
        } catch (const std::bad_alloc& error) {
            // The memory limit's text, as a read in this process gives it.
            failure = error.what();
        }
        answered.message.clear();
        answered.message.shrink_to_fit();
    };
    const ContainedOutcome outcome = RunContained(
        [&]() -> Expected<std::string> { return ReadAndPack(path, displayName, handover.Fd()); },
        limits);
    if (!outcome.finished) {
        result.scene = deferral.Interrupted()
                           ? Failure{CannotRead(displayName) + "the read was interrupted."}
                           : UnfinishedFailure(outcome, displayName, limits.seconds);
        return result;
    }
    if (unpacked) {
        return result;
    }
    result.scene = Failure{CannotRead(displayName) + Shortened(failure)};
    return result;
}

}  // namespace

LoadedScene LoadScene(const std::filesystem::path& path, const std::string& displayName) {
    return LoadSceneKeeping(path, displayName, nullptr);
}

LoadedPart LoadScenePart(const std::filesystem::path& path, const std::string& displayName) {
    std::optional<CompactRead> kept;
    LoadedScene loaded = LoadSceneKeeping(path, displayName, &kept);
    if (kept) {
        return PartOfCompact(std::move(*kept), displayName);
    }
    LoadedPart result;
    result.warnings = std::move(loaded.warnings);
    if (!loaded.scene) {
        result.part = loaded.scene.failure();
        return result;
    }
    try {
        result.part = std::make_shared<const ScenePart>(*std::move(loaded.scene));
    } catch (const std::bad_alloc& error) {
        result.part = Failure{CannotRead(displayName) + error.what()};
    }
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
