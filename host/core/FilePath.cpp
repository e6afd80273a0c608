/*
 * Converts between the host's UTF-16 texts and the UTF-8 of the file system and the C library; a
 * file name is checked first, and the path is assigned only on success.
 */
#include "FilePath.h"

#include <cstring>

#include "TextEncoding.h"

namespace TavoHost {

bool ToFileSystemPath(const std::wstring& name, std::filesystem::path& path, std::wstring& error) {
    if (name.empty()) {
        error = L"No file name was given.";
        return false;
    }
    if (name.find(L'\0') != std::wstring::npos) {
        error = L"The file name contains a NUL character, so it names no file.";
        return false;
    }
    path = std::filesystem::u8path(TavoCore::Utf16ToUtf8(name));
    return true;
}

std::wstring Quoted(const std::wstring& name) {
    return L"\"" + name + L"\"";
}

std::wstring SystemErrorText(int errorNumber) {
    // strerror may reuse its buffer on a later call, so the text is copied out at once.
    return TavoCore::Utf8ToUtf16(std::strerror(errorNumber));
}

}  // namespace TavoHost
