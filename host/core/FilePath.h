#pragma once

#include <filesystem>
#include <string>

namespace TavoHost {

// Turns a UTF-16 file name into a path of the file system. False, with
// `error` set, for a name that names no file: an empty one, or one with a
// NUL inside (the system would read it as a shorter, different name).
bool ToFileSystemPath(const std::wstring& name, std::filesystem::path& path, std::wstring& error);

// The name between double quotes, as error texts show it.
std::wstring Quoted(const std::wstring& name);

// A system error text (UTF-8 from the C library) as a UTF-16 text.
std::wstring SystemErrorText(int errorNumber);

}  // namespace TavoHost
