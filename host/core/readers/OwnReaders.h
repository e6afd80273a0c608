#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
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
    // Where the bytes are a mapped file: told by a reader that goes from the
    // front to the back how far it has read, so that the pages behind it
    // need not stay in memory beside what it makes of them. A reader that
    // goes over the bytes a second time tells it again from the front.
    std::function<void(std::size_t end)> release = nullptr;
    // A read whose scene is only compared for its geometry (a save's
    // read-back): values of the file that a compact scene does not hold
    // and the geometry does not depend on (an OBJ material's ambient and
    // specular colours) are passed over rather than leaving the file to
    // the library.
    bool geometryOnly = false;

    void Release(std::size_t end) const {
        if (release)
            release(end);
    }
};

// Reads a whole file into a compact scene. A failure says what is wrong
// where ("line 12: a face names vertex 9 of 8."). A file that holds what the
// reader leaves to the file-format library (an extension it does not take)
// is declined: no failure and no scene, and the library reads the file.
using ReadFunction = Expected<std::optional<CompactScene>> (*)(const ReadSource& source);

// Whether the file holds `expected` exactly, to the bit: read as the
// reader reads it, a block at a time, each block compared with the same
// part of `expected` and dropped, so that no second scene is made. False
// as soon as anything differs, and when the reader would decline or fail
// the file; a caller that wants to know what differs reads it whole.
using HoldsExactlyFunction = bool (*)(const ReadSource& source, const CompactScene& expected);

// One of our readers: a row of the reader table.
struct OwnReader {
    std::string extension;  // without dot, in lower case
    ReadFunction read = nullptr;
    HoldsExactlyFunction holdsExactly = nullptr;  // where the reader can compare so
};

// Our reader of `extension` (without dot, letter case ignored), if there is one.
std::optional<OwnReader> FindOwnReader(const std::string& extension);

}  // namespace TavoHost
