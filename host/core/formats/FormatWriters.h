#pragma once

#include <assimp/IOSystem.hpp>

#include <optional>
#include <string>
#include <vector>

#include "CornerComparison.h"
#include "Expected.h"
#include "FileEncoding.h"

struct aiScene;

namespace TavoHost {

struct CompactScene;

// The files a writer puts beside the one it is asked for, named after it.
enum class Companions {
    None,
    MaterialLibrary,  // OBJ: the .mtl, and the embedded textures it names
    Buffers,          // glTF: the .bin of its vertex data
};

// One way of writing a file format: a row of the writer table, which is the
// one place that says which writer a save of an extension uses.
struct FormatWriter {
    // Writes `scene` to `path` (UTF-8), opening every file through `io`.
    // Fails, with the reason (UTF-8), when the writer itself gave up.
    using WriteFunction = Expected<void> (*)(const aiScene& scene, const char* formatId,
                                             const std::string& path, Assimp::IOSystem& io);
    // Writes a compact scene, the document's part as one of our readers
    // read it, byte for byte as `write` writes the library's scene made of
    // it for `layoutExtension`, without making that scene.
    using CompactWriteFunction = Expected<void> (*)(const CompactScene& scene,
                                                    const std::string& layoutExtension,
                                                    const std::string& path, Assimp::IOSystem& io);
    // Empty, or why the writer must not be handed `scene` (what it is known
    // to mishandle), in UTF-8.
    using HazardFunction = std::string (*)(const aiScene& scene);

    std::string extension;  // without dot, in lower case
    FileEncoding encoding = FileEncoding::Binary;
    std::string formatId;  // the file-format library's name of the format
    // Ours (OwnFormatWriters.h) or the library's (LibraryWriters.h).
    WriteFunction write = nullptr;
    // Where there is one (ours); the row's hazard and library fallback then
    // concern only what compact scenes never hold (bones, animations).
    CompactWriteFunction writeCompact = nullptr;
    Companions companions = Companions::None;
    // Whether the loader reads the format, so that a save can be checked:
    // the file is read back with it and compared with the scene.
    bool readable = false;
    // How the read-back is compared with the document beyond the tally of
    // GeometryTally.h: corner by corner, exactly or within the rounding of
    // the format's numbers (see CornerComparison.h), or not at all.
    std::optional<CornerPrecision> corners;
    bool holdsOnlyTriangles = false;
    // Whether the writer takes a point cloud as the core holds it, a mesh
    // of vertices without faces; other writers get a copy with a point face
    // per point.
    bool takesMeshesWithoutFaces = false;
    HazardFunction hazard = nullptr;
    // Whether our writer of the row hands `scene` to the library's writer
    // (what ours does not write); its read-back is then compared within the
    // rounding, as the library's writers' are.
    bool (*handsToLibrary)(const aiScene& scene) = nullptr;
};

// Every row of the writer table, in the table's order.
const std::vector<FormatWriter>& FormatWriterTable();

// The writer of `extension` (without dot, letter case ignored), if there is
// one. `encoding` chooses between the two forms of a format that has both
// (.ply, .stl); the others have one.
std::optional<FormatWriter> FindFormatWriter(const std::string& extension,
                                             FileEncoding encoding = FileEncoding::Binary);

// The extensions, without dot and in lower case, that can be written.
std::vector<std::string> WritableExtensions();

// Why the library's glTF writers cannot take `scene`: a bone that names no
// node of the scene makes them read past their node list.
std::string BoneWithoutNode(const aiScene& scene);

}  // namespace TavoHost
