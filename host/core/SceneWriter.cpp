#include "SceneWriter.h"

#include <assimp/scene.h>
#include <assimp/Exporter.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "FilePath.h"
#include "SceneContent.h"
#include "TextEncoding.h"
#include "ZELVizCore/Utils.h"

namespace TavoHost {
namespace {

namespace fs = std::filesystem;

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// Several writers can share an extension ("stl" in text and binary); the
// first one the library lists is the one a plain extension asks for.
const char* FormatIdForExtension(const Assimp::Exporter& exporter, const std::string& extension) {
    for (std::size_t i = 0; i < exporter.GetExportFormatCount(); ++i) {
        const aiExportFormatDesc* format = exporter.GetExportFormatDescription(i);
        if (LowerAscii(format->fileExtension) == extension) {
            return format->id;
        }
    }
    return nullptr;
}

// The STL writer writes every face as a facet, so a line or a point would
// become a facet that no reader accepts.
bool HoldsOnlyTriangles(const std::string& formatId) {
    return formatId == "stl" || formatId == "stlb";
}

std::wstring KnownExtensionsText() {
    std::wstring text;
    for (const std::string& extension : WritableExtensions()) {
        text += (text.empty() ? L"" : L", ") + TavoCore::Utf8ToUtf16(extension);
    }
    return text;
}

// A folder of its own beside the target keeps the writer's extra files (an
// OBJ's material library) under their final names and on the target's file
// system, where a rename replaces atomically.
class StagingFolder {
  public:
    bool Create(const fs::path& target, int& errorNumber) {
        std::string pattern =
            (target.parent_path() / ("." + target.filename().u8string() + ".saving-XXXXXX"))
                .u8string();
        if (mkdtemp(pattern.data()) == nullptr) {
            errorNumber = errno;
            return false;
        }
        path_ = fs::u8path(pattern);
        return true;
    }
    const fs::path& Path() const { return path_; }
    ~StagingFolder() {
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove_all(path_, ignored);
        }
    }

  private:
    fs::path path_;
};

// Moves the staged files into the target's folder, the target itself last,
// so it is replaced only once its companions are in place.
bool MoveIntoPlace(const fs::path& staging, const fs::path& target, std::error_code& code) {
    std::vector<fs::path> companions;
    for (const fs::directory_entry& entry : fs::directory_iterator(staging, code)) {
        if (entry.path().filename() != target.filename()) {
            companions.push_back(entry.path());
        }
    }
    if (code) {
        return false;
    }
    for (const fs::path& companion : companions) {
        fs::rename(companion, target.parent_path() / companion.filename(), code);
        if (code) {
            return false;
        }
    }
    fs::rename(staging / target.filename(), target, code);
    return !code;
}

}  // namespace

bool WriteScene(const aiScene& scene, unsigned kinds, const std::wstring& fileName,
                std::wstring& error) {
    fs::path target;
    if (!ToFileSystemPath(fileName, target, error)) {
        return false;
    }
    const std::wstring extension = ZELVizCore::Utils::GetFileExtension(fileName);
    if (extension.empty()) {
        error = L"The file name " + Quoted(fileName) +
                L" has no extension to name a format. Known formats: " + KnownExtensionsText() +
                L".";
        return false;
    }
    Assimp::Exporter exporter;
    const char* formatId =
        FormatIdForExtension(exporter, LowerAscii(TavoCore::Utf16ToUtf8(extension)));
    if (formatId == nullptr) {
        error = L"Unknown file format \"." + extension + L"\". Known formats: " +
                KnownExtensionsText() + L".";
        return false;
    }
    if (HoldsOnlyTriangles(formatId) && (kinds & ~unsigned(PolygonMeshes)) != 0) {
        error = L"Cannot write " + Quoted(fileName) + L": the format \"." + extension +
                L"\" holds only polygon meshes, and the document also holds " +
                LongContentIds(kinds & ~unsigned(PolygonMeshes)) + L".";
        return false;
    }
    target = fs::absolute(target);
    std::error_code code;
    if (fs::is_directory(target, code)) {
        error = L"Cannot write " + Quoted(fileName) + L": it is a folder.";
        return false;
    }
    StagingFolder staging;
    int errorNumber = 0;
    if (!staging.Create(target, errorNumber)) {
        error = L"Cannot write " + Quoted(fileName) + L": " + SystemErrorText(errorNumber);
        return false;
    }
    const fs::path staged = staging.Path() / target.filename();
    if (exporter.Export(&scene, formatId, staged.u8string()) != AI_SUCCESS) {
        error = L"Cannot write " + Quoted(fileName) + L": " +
                TavoCore::Utf8ToUtf16(exporter.GetErrorString());
        return false;
    }
    if (!MoveIntoPlace(staging.Path(), target, code)) {
        error = L"Cannot write " + Quoted(fileName) + L": " + SystemErrorText(code.value());
        return false;
    }
    return true;
}

std::vector<std::string> WritableExtensions() {
    Assimp::Exporter exporter;
    std::vector<std::string> extensions;
    for (std::size_t i = 0; i < exporter.GetExportFormatCount(); ++i) {
        extensions.push_back(LowerAscii(exporter.GetExportFormatDescription(i)->fileExtension));
    }
    std::sort(extensions.begin(), extensions.end());
    extensions.erase(std::unique(extensions.begin(), extensions.end()), extensions.end());
    return extensions;
}

}  // namespace TavoHost
