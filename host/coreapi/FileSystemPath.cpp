/*
 * Checks a UTF-16 file name and converts it through UTF-8 into a path; the two refusals set the
 * error text and leave the path untouched.
 */
#include "FileSystemPath.h"

#include "TextEncoding.h"

namespace TavoCore {

bool ToFileSystemPath(const std::wstring& name, std::filesystem::path& path, std::wstring& error) {
    if (name.empty()) {
        error = L"No file name was given.";
        return false;
    }
    if (name.find(L'\0') != std::wstring::npos) {
        error = L"The file name contains a NUL character, so it names no file.";
        return false;
    }
    path = std::filesystem::u8path(Utf16ToUtf8(name));
    return true;
}

}  // namespace TavoCore
