#pragma once

#include <filesystem>
#include <string>

namespace TavoHost {

// Turns a UTF-16 file name into a path of the file system. False, with
// `error` set, for a name that names no file: an empty one, or one with a
// NUL inside (the system would read it as a shorter, different name).
bool ToFileSystemPath(const std::wstring& name, std::filesystem::path& path, std::wstring& error);

// The name between double quotes, as error texts show it; a name of more
// than 1000 UTF-16 units shows its first 1000 and its length.
std::wstring Quoted(const std::wstring& name);

// A message of the file-format library, which may repeat a huge file name:
// at most its first 2000 UTF-16 units, with "..." when cut.
std::wstring Shortened(const std::wstring& message);

// A system error text (UTF-8 from the C library) as a UTF-16 text.
std::wstring SystemErrorText(int errorNumber);

}  // namespace TavoHost
