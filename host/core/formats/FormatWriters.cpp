#include "FormatWriters.h"

#include <assimp/scene.h>

#include <algorithm>

#include "FilePath.h"
#include "GltfWriter.h"
#include "LibraryWriters.h"
#include "OwnFormatWriters.h"

namespace TavoHost {
namespace {

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

bool NamesNode(const aiNode& node, const aiString& name) {
    if (node.mName == name) {
        return true;
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        if (NamesNode(*node.mChildren[i], name)) {
            return true;
        }
    }
    return false;
}

// The flags of a row.
enum Flag : unsigned {
    kReadBack = 1,         // FormatWriter::readable
    kOnlyTriangles = 2,    // FormatWriter::holdsOnlyTriangles
    kPointsAsHeld = 4,     // FormatWriter::takesMeshesWithoutFaces
    kExactCorners = 8,     // FormatWriter::corners, CornerPrecision::Exact
    kRoundedCorners = 16,  // FormatWriter::corners, CornerPrecision::Rounded
};

FormatWriter Row(const char* extension, FileEncoding encoding, const char* formatId,
                 FormatWriter::WriteFunction write, Companions companions, unsigned flags,
                 FormatWriter::HazardFunction hazard = nullptr) {
    FormatWriter row;
    row.extension = extension;
    row.encoding = encoding;
    row.formatId = formatId;
    row.write = write;
    row.companions = companions;
    row.readable = (flags & kReadBack) != 0;
    row.holdsOnlyTriangles = (flags & kOnlyTriangles) != 0;
    row.takesMeshesWithoutFaces = (flags & kPointsAsHeld) != 0;
    if ((flags & kExactCorners) != 0) {
        row.corners = CornerPrecision::Exact;
    } else if ((flags & kRoundedCorners) != 0) {
        row.corners = CornerPrecision::Rounded;
    }
    row.hazard = hazard;
    return row;
}

FormatWriter WithCompact(FormatWriter row, FormatWriter::CompactWriteFunction writeCompact) {
    row.writeCompact = writeCompact;
    return row;
}

FormatWriter WithLibraryFallback(FormatWriter row, bool (*handsToLibrary)(const aiScene&)) {
    row.handsToLibrary = handsToLibrary;
    return row;
}

constexpr FileEncoding kBinary = FileEncoding::Binary;
constexpr FileEncoding kText = FileEncoding::Text;
constexpr Companions kNone = Companions::None;

}  // namespace

// Our own writers where the library's are slow, text only, grow faster
// than linearly or lose corners (glTF); they write a point cloud as it is
// held. The library's
// writers each get the scene in the form that keeps its vertices where they
// are (see LibraryWriters.h): as it is where the writer keeps every node's
// transform exactly (measured for .dae, .x, .assbin and text .fbx, the same
// writer as binary .fbx; the .assxml and .json dumps write the scene as it
// is), with near-identity nodes put apart for glTF with bones or
// animations, and baked for the others. Where the library has several
// writers of an extension, the row is the one a plain extension asked it
// for: glTF 2, binary .fbx.
//
// The read-back is compared corner by corner where the writer keeps the
// order of the meshes and faces and cuts polygons as fans (ours, and the
// library's .3ds, .3mf, .dae, .x, .x3d and .assbin writers, over the
// corpus), bit for bit where the numbers read back exactly. Against the
// others the corpus shows another order (the OBJ reader groups faces by
// material), and nothing saves as .fbx or .stp to measure: their read-back
// is compared by the tally alone.
const std::vector<FormatWriter>& FormatWriterTable() {
    static const std::vector<FormatWriter> table = {
        WithCompact(Row("ply", kBinary, "plyb", WriteBinaryPlyFile, kNone,
                        kReadBack | kExactCorners | kPointsAsHeld),
                    WriteBinaryPlyCompact),
        WithCompact(Row("ply", kText, "ply", WriteTextPlyFile, kNone,
                        kReadBack | kExactCorners | kPointsAsHeld),
                    WriteTextPlyCompact),
        // STL holds facets only, so a line or a point would be lost.
        WithCompact(Row("stl", kBinary, "stlb", WriteBinaryStlFile, kNone,
                        kReadBack | kExactCorners | kPointsAsHeld | kOnlyTriangles),
                    WriteBinaryStlCompact),
        WithCompact(Row("stl", kText, "stl", WriteTextStlFile, kNone,
                        kReadBack | kExactCorners | kPointsAsHeld | kOnlyTriangles),
                    WriteTextStlCompact),
        WithCompact(Row("obj", kText, "obj", WriteObjFile, Companions::MaterialLibrary,
                        kReadBack | kPointsAsHeld),
                    WriteObjCompact),
        Row("3ds", kBinary, "3ds", WriteWithLibraryPlacementsBakedZUp, kNone,
            kReadBack | kRoundedCorners),
        Row("3mf", kBinary, "3mf", WriteWithLibraryPlacementsBaked, kNone,
            kReadBack | kRoundedCorners),
        Row("assbin", kBinary, "assbin", WriteWithLibrary, kNone,
            kReadBack | kRoundedCorners | kPointsAsHeld),
        Row("assxml", kText, "assxml", WriteWithLibrary, kNone, 0),
        Row("dae", kText, "collada", WriteWithLibrary, kNone, kReadBack | kRoundedCorners),
        Row("fbx", kBinary, "fbx", WriteWithLibrary, kNone, kReadBack),
        // Ours, but a scene with bones, morph targets or animations goes to
        // the library's writer, where a bone that names no node makes it
        // read past its node list.
        // Bones, which the hazard and the library fallback concern, are
        // never in a compact scene.
        WithCompact(
            WithLibraryFallback(Row("glb", kBinary, "glb2", WriteGlbFile, kNone,
                                    kReadBack | kExactCorners | kPointsAsHeld, BoneWithoutNode),
                                NeedsLibraryGltfWriter),
            WriteGlbCompact),
        WithCompact(
            WithLibraryFallback(Row("gltf", kText, "gltf2", WriteGltfFile, Companions::Buffers,
                                    kReadBack | kExactCorners | kPointsAsHeld, BoneWithoutNode),
                                NeedsLibraryGltfWriter),
            WriteGltfCompact),
        Row("json", kText, "assjson", WriteWithLibrary, kNone, 0),
        Row("pbrt", kText, "pbrt", WriteWithLibraryPlacementsBaked, kNone, 0),
        Row("stp", kText, "stp", WriteWithLibraryPlacementsBaked, kNone, kReadBack),
        Row("x", kText, "x", WriteWithLibrary, kNone, kReadBack | kRoundedCorners),
        Row("x3d", kText, "x3d", WriteWithLibraryPlacementsBaked, kNone,
            kReadBack | kRoundedCorners),
    };
    return table;
}

std::string BoneWithoutNode(const aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned b = 0; b < mesh.mNumBones; ++b) {
            const aiString& name = mesh.mBones[b]->mName;
            if (scene.mRootNode == nullptr || !NamesNode(*scene.mRootNode, name)) {
                return "the bone \"" + Utf8Text(name.C_Str()) + "\" names no node of the scene";
            }
        }
    }
    return std::string();
}

std::optional<FormatWriter> FindFormatWriter(const std::string& anyCaseExtension,
                                             FileEncoding encoding) {
    const std::string extension = LowerAscii(anyCaseExtension);
    std::optional<FormatWriter> found;
    for (const FormatWriter& row : FormatWriterTable()) {
        if (row.extension != extension) {
            continue;
        }
        if (row.encoding == encoding) {
            return row;
        }
        // A format of one form is written in it whatever is asked.
        found = row;
    }
    return found;
}

std::vector<std::string> WritableExtensions() {
    std::vector<std::string> extensions;
    for (const FormatWriter& row : FormatWriterTable()) {
        extensions.push_back(row.extension);
    }
    std::sort(extensions.begin(), extensions.end());
    extensions.erase(std::unique(extensions.begin(), extensions.end()), extensions.end());
    return extensions;
}

}  // namespace TavoHost
