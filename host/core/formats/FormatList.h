#pragma once

#include <string>
#include <vector>

#include "FileEncoding.h"

namespace TavoHost {

// A format that files are read in: the reader's name and its extensions
// (without dot, in lower case).
struct OpenableFormat {
    std::string name;
    std::vector<std::string> extensions;
};

// A row of the writer table that a save takes.
struct SavableFormat {
    std::string extension;  // without dot, in lower case
    FileEncoding encoding = FileEncoding::Binary;
    bool ownWriter = false;  // ours, or the file-format library's
    bool readBack = false;   // whether the save is checked by reading the file back
};

struct FormatList {
    std::vector<OpenableFormat> opens;  // in the library's order of its readers
    std::vector<SavableFormat> saves;   // in the writer table's order
};

// What opens and what saves. A save checks its file by reading it back, so
// a format that the library writes but cannot read is refused and not
// listed.
FormatList ListFormats();

// The extensions that a save takes, in order and each once.
std::vector<std::string> SavableExtensions();

}  // namespace TavoHost
