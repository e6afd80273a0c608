#pragma once

#include <filesystem>
#include <string>

#include "Expected.h"
#include "FileSystemPath.h"

namespace TavoHost {

using TavoCore::ToFileSystemPath;

// ToFileSystemPath for a UTF-8 name, as the core holds names: fails with
// its text for a name that names no file.
Expected<std::filesystem::path> FileSystemPath(const std::string& name);

// The name between double quotes, as error texts show it; a name of more
// than 1000 UTF-16 units shows its first 1000 and its length.
std::wstring Quoted(const std::wstring& name);

// A message of the file-format library, which may repeat a huge file name:
// at most its first 2000 UTF-16 units, with "..." when cut.
std::wstring Shortened(const std::wstring& message);

// The same for a UTF-8 name or message, as the core's failures hold them:
// shortened by the UTF-16 units the script sees, so that the text is the
// same once it is converted at the edge.
std::string Quoted(const std::string& name);
std::string Shortened(const std::string& message);

// Bytes that should be UTF-8 (a name from a file, a path of the file
// system) as texts show them: a byte that is part of no character becomes
// U+FFFD, as it does once the text is converted to UTF-16.
std::string Utf8Text(const std::string& bytes);
std::string PathText(const std::filesystem::path& path);

}  // namespace TavoHost
