#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "CompactScene.h"
#include "Expected.h"

namespace TavoHost {

// What a reader reads: the file's bytes, and the folder where the files it
// names (an OBJ's material library, a glTF's buffers) are looked up.
struct ReadSource {
    std::string_view bytes;
    std::filesystem::path folder;  // empty: the file names none that can be read
    // The file's own name (UTF-8, no folder), for formats whose scenes the
    // library names after it (an OBJ model's root node).
    std::string fileName = std::string();
};

// Reads a whole file into a compact scene. A failure says what is wrong
// where ("line 12: a face names vertex 9 of 8."). A file that holds what the
// reader leaves to the file-format library (an extension it does not take)
// is declined: no failure and no scene, and the library reads the file.
using ReadFunction = Expected<std::optional<CompactScene>> (*)(const ReadSource& source);

// One of our readers: a row of the reader table.
struct OwnReader {
    std::string extension;  // without dot, in lower case
    ReadFunction read = nullptr;
};

// Our reader of `extension` (without dot, letter case ignored), if there is one.
std::optional<OwnReader> FindOwnReader(const std::string& extension);

}  // namespace TavoHost
