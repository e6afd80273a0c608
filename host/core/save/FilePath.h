#pragma once

#include <filesystem>
#include <string>

#include "FileSystemPath.h"

namespace TavoHost {

using TavoCore::ToFileSystemPath;

// The name between double quotes, as error texts show it; a name of more
// than 1000 UTF-16 units shows its first 1000 and its length.
std::wstring Quoted(const std::wstring& name);

// A message of the file-format library, which may repeat a huge file name:
// at most its first 2000 UTF-16 units, with "..." when cut.
std::wstring Shortened(const std::wstring& message);

// A system error text (UTF-8 from the C library) as a UTF-16 text.
std::wstring SystemErrorText(int errorNumber);

}  // namespace TavoHost
