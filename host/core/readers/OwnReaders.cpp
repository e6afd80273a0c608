#include "OwnReaders.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "GltfReader.h"
#include "ObjReader.h"
#include "PlyReader.h"
#include "StlReader.h"

namespace TavoHost {

namespace {

// One row per format that a reader of ours takes; a format without a row is
// read by the file-format library.
const std::vector<OwnReader>& ReaderTable() {
    static const std::vector<OwnReader> table = {
        {"glb", &ReadGlb, &GlbHoldsExactly},
        {"gltf", &ReadGltf, &GltfHoldsExactly},
        {"obj", &ReadObj},
        {"ply", &ReadPly, &PlyHoldsExactly},
        {"stl", &ReadStl, &StlHoldsExactly},
    };
    return table;
}

}  // namespace

std::optional<OwnReader> FindOwnReader(const std::string& extension) {
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const OwnReader& reader : ReaderTable()) {
        if (reader.extension == lower)
            return reader;
    }
    return std::nullopt;
}

}  // namespace TavoHost
