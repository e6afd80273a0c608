#pragma once

#include <string>

#include "TavoCore/Export.h"

namespace ZELVizCore {

// File utilities on the real file system. Paths are UTF-16 texts; they are
// encoded as UTF-8 for the file system.
class TAVO_API Utils {
  public:
    static bool FileExists(std::wstring path);
    // The extension of the file name without the leading dot; empty without one.
    static std::wstring GetFileExtension(std::wstring path);
    // The whole file decoded from UTF-8; empty when it cannot be read.
    static std::wstring GetFileContents(std::wstring path);
};

}  // namespace ZELVizCore
