#include "SceneWriter.h"

#include <assimp/scene.h>

#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <type_traits>

#include "CheckedIOSystem.h"
#include "CornerComparison.h"
#include "FailureText.h"
#include "FilePath.h"
#include "FormatList.h"
#include "GeometryTally.h"
#include "SaveTarget.h"
#include "SceneContent.h"
#include "SceneLoader.h"
#include "ScenePart.h"
#include "StagedSave.h"
#include "TextEncoding.h"
#include "ZELVizCore/Utils.h"

namespace TavoHost {
namespace {

namespace fs = std::filesystem;

// Only what a save takes: a format that cannot be read back is refused.
std::string KnownExtensionsText() {
    std::string text;
    for (const std::string& extension : SavableExtensions()) {
        text += (text.empty() ? "" : ", ") + extension;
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

// What a write that returned `wrote` through `io` failed of, if anything.
Expected<void> WriteOutcome(const Expected<void>& wrote, const CheckedIOSystem& io,
                            const fs::path& staged, const fs::path& finalFolder,
                            const std::string& extension) {
    if (io.Failed()) {
        const fs::path failed = fs::path(io.FailedFile()).lexically_relative(staged.parent_path());
        const std::string reason = SystemMessage(io.FailureErrorNumber());
        return Failure{failed == staged.filename()
                           ? reason + "."
                           : "its companion \"" +
                                 (finalFolder / failed).lexically_normal().string() +
                                 "\" could not be written: " + reason + ".",
                       io.FailureErrorNumber()};
    }
    if (!wrote) {
        return Failure{wrote.failure().text.empty()
                           ? "the ." + extension + " writer failed and gave no reason."
                           : Unstaged(wrote.failure().text, staged.parent_path(), finalFolder)};
    }
    return {};
}

// The written file read back and compared with `scene`, the library's scene
// or a compact one; `libraryWrote` when the library's writer wrote it.
template <class Scene>
Expected<void> CheckReadBack(const Scene& scene, bool libraryWrote, const FormatWriter& writer,
                             const fs::path& staged, const fs::path& finalFolder,
                             const std::string& extension) {
    const std::string readBackName = (finalFolder / staged.filename()).string();
    const auto unreadable = [&](const Failure& failure) {
        return Failure{"the written file cannot be read back (" +
                       Unstaged(failure.text, staged.parent_path(), finalFolder) + ")"};
    };
    // What differs between the document and the read-back, which is the
    // library's scene or our reader's compact one.
    const auto difference = [&](const auto& readBack, bool readByOwnReader) {
        std::wstring loss = DescribeLoss(TallyGeometry(scene), TallyGeometry(readBack));
        if (loss.empty() && writer.corners) {
            // Exactly only where both sides are exact: the library's writer
            // behind one of ours, or its reader of a text file, may round.
            const bool libraryReadText = writer.encoding == FileEncoding::Text && !readByOwnReader;
            loss = DescribeCornerDifference(
                scene, readBack,
                libraryWrote || libraryReadText ? CornerPrecision::Rounded : *writer.corners);
        }
        return loss;
    };
    if constexpr (std::is_same_v<Scene, CompactScene>) {
        // The common case, a file that holds the document to the bit, is
        // found without a second scene.
        if (HoldsExactly(staged, scene)) {
            return {};
        }
    }
    std::wstring loss;
    if (std::optional<Expected<CompactScene>> own = ReadBackWithOwnReader(staged, readBackName)) {
        if (!*own) {
            return unreadable(own->failure());
        }
        loss = difference(**own, true);
    } else {
        const LoadedScene readBack = LoadScene(staged, readBackName);
        if (!readBack.scene) {
            return unreadable(readBack.scene.failure());
        }
        loss = difference(**readBack.scene, readBack.readByOwnReader);
    }
    if (!loss.empty()) {
        return Failure{"read back, the ." + extension + " file holds " + Utf8(loss) +
                       ", so the save would not keep the document's geometry."};
    }
    return {};
}

// What `check` (the read-back) finds once the written files are on the
// disk, which they go to while it runs: a file that could not be flushed
// there fails the save as a failed write does, before anything it found.
template <class Check>
Expected<void> CheckWhileSyncing(const Expected<void>& wrote, CheckedIOSystem& io,
                                 const fs::path& staged, const fs::path& finalFolder,
                                 const std::string& extension, const WriteOptions& options,
                                 const Check& check) {
    if (Expected<void> outcome = WriteOutcome(wrote, io, staged, finalFolder, extension);
        !outcome) {
        return outcome;
    }
    Expected<void> checked = options.readBack ? check() : Expected<void>{};
    io.SyncWritten();
    if (Expected<void> outcome = WriteOutcome(wrote, io, staged, finalFolder, extension);
        !outcome) {
        return outcome;
    }
    return checked;
}

// The child's part: write, check every write, read back and compare.
Expected<void> WriteAndCheck(const aiScene& scene, const FormatWriter& writer,
                             const fs::path& staged, const fs::path& finalFolder,
                             const std::string& extension, const WriteOptions& options) {
    CheckedIOSystem io;
    const Expected<void> wrote = writer.write(scene, writer.formatId.c_str(), staged.string(), io);
    return CheckWhileSyncing(wrote, io, staged, finalFolder, extension, options, [&] {
        const bool libraryWrote = writer.handsToLibrary != nullptr && writer.handsToLibrary(scene);
        return CheckReadBack(scene, libraryWrote, writer, staged, finalFolder, extension);
    });
}

// The same for a compact part, written and compared without the library's
// scene.
Expected<void> WriteAndCheckCompact(const ScenePart& part, const FormatWriter& writer,
                                    const fs::path& staged, const fs::path& finalFolder,
                                    const std::string& extension, const WriteOptions& options) {
    CheckedIOSystem io;
    const Expected<void> wrote =
        writer.writeCompact(*part.Compact(), part.LayoutExtension(), staged.string(), io);
    return CheckWhileSyncing(wrote, io, staged, finalFolder, extension, options, [&] {
        return CheckReadBack(*part.Compact(), false, writer, staged, finalFolder, extension);
    });
}

// Where a save goes and which writer writes it, from the file name.
struct SaveRequest {
    fs::path path;
    std::string extension;
    FormatWriter writer;
};

Expected<SaveRequest> PrepareSave(const std::string& fileName, const WriteOptions& options) {
    SaveRequest request;
    Expected<fs::path> path = FileSystemPath(fileName);
    if (!path) {
        return path.failure();
    }
    request.path = *std::move(path);
    request.extension = Utf8(ZELVizCore::Utils::GetFileExtension(TavoCore::Utf8ToUtf16(fileName)));
    if (request.extension.empty()) {
        return Failure{
            "The file name " + Quoted(fileName) +
            " has no extension to name a format. Known formats: " + KnownExtensionsText() + "."};
    }
    if (options.writer != nullptr) {
        request.writer = *options.writer;
        return request;
    }
    std::optional<FormatWriter> found = FindFormatWriter(request.extension, options.encoding);
    if (!found) {
        return Failure{"Unknown file format \"." + request.extension +
                       "\". Known formats: " + KnownExtensionsText() + "."};
    }
    request.writer = *found;
    return request;
}

// What the writer cannot be handed whatever the scene is like; looked at
// before a scene is made for it.
Expected<void> WriterTakes(unsigned kinds, const std::string& fileName, const SaveRequest& request,
                           const WriteOptions& options) {
    const std::string& extension = request.extension;
    if (request.writer.holdsOnlyTriangles && (kinds & ~unsigned(PolygonMeshes)) != 0) {
        return Failure{CannotWrite(fileName) + "the format \"." + extension +
                       "\" holds only polygon meshes, and the document also holds " +
                       Utf8(LongContentIds(kinds & ~unsigned(PolygonMeshes))) + "."};
    }
    if (options.readBack && !request.writer.readable) {
        return Failure{CannotWrite(fileName) + "the file-format library writes ." + extension +
                       " files but cannot read them back, so the save cannot be checked."};
    }
    return {};
}

// The staged save of the request, `write(staged, targetFolder)` writing and
// checking the file.
template <class Write>
Expected<void> SaveAs(const std::string& fileName, const SaveRequest& request, Write write) {
    const Expected<SaveTarget> target = FindSaveTarget(request.path, fileName);
    if (!target) {
        return target.failure();
    }
    const fs::path targetFolder = target->file.parent_path();
    return SaveStaged(*target, fileName, "the ." + request.extension + " writer",
                      [&](const fs::path& staged) { return write(staged, targetFolder); });
}

Expected<void> WriteWith(const aiScene& scene, const std::string& fileName,
                         const SaveRequest& request, const WriteOptions& options) {
    const FormatWriter& writer = request.writer;
    const std::string& extension = request.extension;
    if (options.refuseHazards && writer.hazard != nullptr) {
        const std::string hazard = writer.hazard(scene);
        if (!hazard.empty()) {
            return Failure{CannotWrite(fileName) + "the ." + extension +
                           " writer cannot take this scene: " + hazard + "."};
        }
    }
    return SaveAs(fileName, request, [&](const fs::path& staged, const fs::path& targetFolder) {
        return WriteAndCheck(scene, writer, staged, targetFolder, extension, options);
    });
}

}  // namespace

Expected<void> WriteScene(const aiScene& scene, unsigned kinds, const std::string& fileName,
                          const WriteOptions& options) {
    const Expected<SaveRequest> request = PrepareSave(fileName, options);
    if (!request) {
        return request.failure();
    }
    if (const Expected<void> takes = WriterTakes(kinds, fileName, *request, options); !takes) {
        return takes;
    }
    return WriteWith(scene, fileName, *request, options);
}

Expected<void> WriteContent(const SceneContent& content, const std::string& fileName,
                            const WriteOptions& options) {
    const Expected<SaveRequest> request = PrepareSave(fileName, options);
    if (!request) {
        return request.failure();
    }
    if (const Expected<void> takes = WriterTakes(content.Kinds(), fileName, *request, options);
        !takes) {
        return takes;
    }
    const ScenePart* only = content.OnlyScenePart();
    if (only != nullptr && only->Compact() != nullptr && request->writer.writeCompact != nullptr) {
        // Our writer of the format takes the part as our reader read it.
        return SaveAs(fileName, *request, [&](const fs::path& staged, const fs::path& folder) {
            return WriteAndCheckCompact(*only, request->writer, staged, folder, request->extension,
                                        options);
        });
    }
    const aiScene* scene = nullptr;
    try {
        // A compact part makes its library scene now, which may pass the
        // memory limit.
        const aiScene* held = content.OnlyPart();
        scene =
            held != nullptr && request->writer.takesMeshesWithoutFaces ? held : &content.Scene();
    } catch (const std::bad_alloc& error) {
        return Failure{CannotWrite(fileName) + error.what()};
    }
    return WriteWith(*scene, fileName, *request, options);
}

}  // namespace TavoHost
