#include "SceneWriter.h"

#include <assimp/scene.h>

#include <cstring>
#include <filesystem>

#include "CheckedIOSystem.h"
#include "FilePath.h"
#include "FormatList.h"
#include "GeometryTally.h"
#include "SaveTarget.h"
#include "SceneContent.h"
#include "SceneLoader.h"
#include "StagedSave.h"
#include "TextEncoding.h"
#include "ZELVizCore/Utils.h"

namespace TavoHost {
namespace {

namespace fs = std::filesystem;

// Only what a save takes: a format that cannot be read back is refused.
std::wstring KnownExtensionsText() {
    std::wstring text;
    for (const std::string& extension : SavableExtensions()) {
        text += (text.empty() ? L"" : L", ") + TavoCore::Utf8ToUtf16(extension);
    }
    return text;
}

std::string Utf8(const std::wstring& text) {
    return TavoCore::Utf16ToUtf8(text);
}

// `message` with the staging folder's name replaced by the target folder's,
// which is what the user knows.
std::string Unstaged(std::string message, const fs::path& staging, const fs::path& finalFolder) {
    const std::string from = staging.string();
    const std::string to = finalFolder.string();
    for (std::size_t at = message.find(from); at != std::string::npos;
         at = message.find(from, at + to.size())) {
        message.replace(at, from.size(), to);
    }
    return message;
}

// The child's part: write, check every write, read back and compare. Its
// message is the reason of a failure, in UTF-8.
bool WriteAndCheck(const aiScene& scene, const FormatWriter& writer, const fs::path& staged,
                   const fs::path& finalFolder, const std::wstring& extension,
                   const WriteOptions& options, std::string& message) {
    CheckedIOSystem io;
    std::string writerError;
    const bool wrote =
        writer.write(scene, writer.formatId.c_str(), staged.string(), io, writerError);
    if (io.Failed()) {
        const fs::path failed = fs::path(io.FailedFile()).lexically_relative(staged.parent_path());
        message = failed == staged.filename()
                      ? std::strerror(io.FailureErrorNumber())
                      : "its companion \"" + (finalFolder / failed).lexically_normal().string() +
                            "\" could not be written: " + std::strerror(io.FailureErrorNumber());
        message += ".";
        return false;
    }
    if (!wrote) {
        message = writerError.empty()
                      ? "the ." + Utf8(extension) + " writer failed and gave no reason."
                      : Unstaged(writerError, staged.parent_path(), finalFolder);
        return false;
    }
    if (!options.readBack) {
        return true;
    }
    const std::wstring shownName =
        TavoCore::Utf8ToUtf16((finalFolder / staged.filename()).string());
    LoadedScene readBack = LoadScene(staged, shownName);
    if (!readBack.scene) {
        message = "the written file cannot be read back (" +
                  Unstaged(Utf8(readBack.error), staged.parent_path(), finalFolder) + ")";
        return false;
    }
    const std::wstring loss = DescribeLoss(TallyGeometry(scene), TallyGeometry(*readBack.scene));
    if (!loss.empty()) {
        message = "read back, the ." + Utf8(extension) + " file holds " + Utf8(loss) +
                  ", so the save would not keep the document's geometry.";
        return false;
    }
    return true;
}

// Where a save goes and which writer writes it, from the file name.
struct SaveRequest {
    fs::path path;
    std::wstring extension;
    FormatWriter writer;
};

bool PrepareSave(const std::wstring& fileName, const WriteOptions& options, SaveRequest& request,
                 std::wstring& error) {
    if (!ToFileSystemPath(fileName, request.path, error)) {
        return false;
    }
    request.extension = ZELVizCore::Utils::GetFileExtension(fileName);
    if (request.extension.empty()) {
        error = L"The file name " + Quoted(fileName) +
                L" has no extension to name a format. Known formats: " + KnownExtensionsText() +
                L".";
        return false;
    }
    if (options.writer != nullptr) {
        request.writer = *options.writer;
        return true;
    }
    std::optional<FormatWriter> found = FindFormatWriter(Utf8(request.extension), options.encoding);
    if (!found) {
        error = L"Unknown file format \"." + request.extension + L"\". Known formats: " +
                KnownExtensionsText() + L".";
        return false;
    }
    request.writer = *found;
    return true;
}

// What the writer cannot be handed whatever the scene is like; looked at
// before a scene is made for it.
bool WriterTakes(unsigned kinds, const std::wstring& fileName, const SaveRequest& request,
                 const WriteOptions& options, std::wstring& error) {
    const std::wstring& extension = request.extension;
    if (request.writer.holdsOnlyTriangles && (kinds & ~unsigned(PolygonMeshes)) != 0) {
        error = TavoCore::Utf8ToUtf16(CannotWrite(Utf8(fileName))) + L"the format \"." + extension +
                L"\" holds only polygon meshes, and the document also holds " +
                LongContentIds(kinds & ~unsigned(PolygonMeshes)) + L".";
        return false;
    }
    if (options.readBack && !request.writer.readable) {
        error = TavoCore::Utf8ToUtf16(CannotWrite(Utf8(fileName))) +
                L"the file-format library writes ." + extension +
                L" files but cannot read them back, so the save cannot be checked.";
        return false;
    }
    return true;
}

bool WriteWith(const aiScene& scene, const std::wstring& fileName, const SaveRequest& request,
               const WriteOptions& options, std::wstring& error) {
    const FormatWriter& writer = request.writer;
    const std::wstring& extension = request.extension;
    const fs::path& path = request.path;
    const std::wstring cannotWrite = TavoCore::Utf8ToUtf16(CannotWrite(Utf8(fileName)));
    if (options.refuseHazards && writer.hazard != nullptr) {
        const std::wstring hazard = writer.hazard(scene);
        if (!hazard.empty()) {
            error = cannotWrite + L"the ." + extension + L" writer cannot take this scene: " +
                    hazard + L".";
            return false;
        }
    }
    const Expected<SaveTarget> target = FindSaveTarget(path, Utf8(fileName));
    if (!target) {
        error = TavoCore::Utf8ToUtf16(target.failure().text);
        return false;
    }
    const fs::path targetFolder = target->file.parent_path();
    const Expected<void> saved = SaveStaged(
        *target, Utf8(fileName), "the ." + Utf8(extension) + " writer",
        [&](const fs::path& staged) -> Expected<void> {
            std::string message;
            if (!WriteAndCheck(scene, writer, staged, targetFolder, extension, options, message)) {
                return Failure{message};
            }
            return {};
        });
    if (!saved) {
        error = TavoCore::Utf8ToUtf16(saved.failure().text);
        return false;
    }
    return true;
}

}  // namespace

bool WriteScene(const aiScene& scene, unsigned kinds, const std::wstring& fileName,
                std::wstring& error, const WriteOptions& options) {
    SaveRequest request;
    return PrepareSave(fileName, options, request, error) &&
           WriterTakes(kinds, fileName, request, options, error) &&
           WriteWith(scene, fileName, request, options, error);
}

bool WriteContent(const SceneContent& content, const std::wstring& fileName, std::wstring& error,
                  const WriteOptions& options) {
    SaveRequest request;
    if (!PrepareSave(fileName, options, request, error) ||
        !WriterTakes(content.Kinds(), fileName, request, options, error)) {
        return false;
    }
    const aiScene* held = content.OnlyPart();
    const aiScene& scene =
        held != nullptr && request.writer.takesMeshesWithoutFaces ? *held : content.Scene();
    return WriteWith(scene, fileName, request, options, error);
}

}  // namespace TavoHost
