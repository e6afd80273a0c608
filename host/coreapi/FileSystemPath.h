#pragma once

#include <filesystem>
#include <string>

#include "TavoCore/Export.h"

namespace TavoCore {

// Turns a UTF-16 file name into a path of the file system. False, with
// `error` set, for a name that names no file: an empty one, or one with a
// NUL inside (the system would read it as a shorter, different name).
TAVO_API bool ToFileSystemPath(const std::wstring& name, std::filesystem::path& path,
                               std::wstring& error);

}  // namespace TavoCore
