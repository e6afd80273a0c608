/*
 * Answers simple questions about files named in UTF-16: whether one exists, what its extension is
 * and what text it holds. Names are turned into paths by ToFileSystemPath, whose error text is
 * dropped, while the extension is found in the name alone without touching the disk. Failures come
 * back as false or an empty string.
 */
#include "ZELVizCore/Utils.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "FileSystemPath.h"
#include "TextEncoding.h"

namespace ZELVizCore {
namespace {

namespace fs = std::filesystem;

// A name that names no file reads as a file that is not there.
bool PathOf(const std::wstring& name, fs::path& path) {
    std::wstring ignored;
    return TavoCore::ToFileSystemPath(name, path, ignored);
}

}  // namespace

bool Utils::FileExists(std::wstring path) {
    fs::path p;
    std::error_code error;
    // The overload with an error code is used so that a failed query, such as a denied folder,
    // answers false instead of throwing.
    return PathOf(path, p) && fs::exists(p, error);
}

std::wstring Utils::GetFileExtension(std::wstring path) {
    const std::size_t nameStart = path.find_last_of(L"/\\");
    const std::size_t nameBegin = nameStart == std::wstring::npos ? 0 : nameStart + 1;
    // The last dot may lie in a folder name, so it must come after the start of the file name:
    // "a.b/c" has no extension, "x.tar.gz" has "gz".
    const std::size_t dot = path.rfind(L'.');
    // A leading dot starts a hidden file's name, not an extension.
    if (dot == std::wstring::npos || dot <= nameBegin) {
        return {};
    }
    return path.substr(dot + 1);
}

std::wstring Utils::GetFileContents(std::wstring path) {
    fs::path p;
    std::error_code error;
    // An empty result can mean a missing file, a folder or an empty file; callers cannot tell
    // these apart from it.
    if (!PathOf(path, p) || !fs::is_regular_file(p, error)) {
        return {};
    }
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        return {};
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return {};
    }
    // Drops a UTF-8 byte order mark, which would otherwise become the first character of the text.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        bytes.erase(0, 3);
    }
    return TavoCore::Utf8ToUtf16(bytes);
}

}  // namespace ZELVizCore
