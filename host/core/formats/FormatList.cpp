/*
 * Lists what can be opened, from the library's registered readers, and what can be saved, from the
 * rows of FormatWriterTable. Both functions that look at that table leave out rows not marked
 * readable, so the two agree on what is savable.
 */
#include "FormatList.h"

#include <assimp/importerdesc.h>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <sstream>

#include "FormatWriters.h"
#include "LibraryWriters.h"

namespace TavoHost {
namespace {

// Goes by the function's address: a further writer that uses the library must be added here, or
// ListFormats will list it as not the library's.
bool IsLibraryWriter(FormatWriter::WriteFunction write) {
    return write == WriteWithLibrary || write == WriteWithLibraryNearIdentityApart ||
           write == WriteWithLibraryPlacementsBaked || write == WriteWithLibraryPlacementsBakedZUp;
}

// "obj OBJ" or "*.glb;gltf": the library's lists are separated by blanks.
std::vector<std::string> ExtensionsOf(const char* list) {
    std::vector<std::string> extensions;
    std::istringstream stream(list == nullptr ? "" : list);
    std::string item;
    while (stream >> item) {
        for (char& c : item) {
            // Lowercasing comes before the search for duplicates, so "obj OBJ" gives a single
            // "obj".
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        if (std::find(extensions.begin(), extensions.end(), item) == extensions.end()) {
            extensions.push_back(item);
        }
    }
    return extensions;
}

}  // namespace

FormatList ListFormats() {
    FormatList list;
    const Assimp::Importer importer;
    for (std::size_t i = 0; i < importer.GetImporterCount(); ++i) {
        const aiImporterDesc* reader = importer.GetImporterInfo(i);
        if (reader != nullptr) {
            list.opens.push_back({reader->mName, ExtensionsOf(reader->mFileExtensions)});
        }
    }
    for (const FormatWriter& row : FormatWriterTable()) {
        if (row.readable) {
            list.saves.push_back(
                {row.extension, row.encoding, !IsLibraryWriter(row.write), row.readable});
        }
    }
    return list;
}

std::vector<std::string> SavableExtensions() {
    std::vector<std::string> extensions;
    for (const FormatWriter& row : FormatWriterTable()) {
        if (row.readable) {
            extensions.push_back(row.extension);
        }
    }
    // unique drops only equal neighbours, hence the sort first; an extension with several rows,
    // such as one per encoding, then appears once.
    std::sort(extensions.begin(), extensions.end());
    extensions.erase(std::unique(extensions.begin(), extensions.end()), extensions.end());
    return extensions;
}

}  // namespace TavoHost
