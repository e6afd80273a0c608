// Our glTF reader over any bytes: as a .glb when they start with its mark,
// else as a .gltf document. Whatever it makes must hold together: every
// index within its mesh, the arrays as long as the vertices, parents before
// their children, materials that exist; a failure says why in a sentence.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "GltfReader.h"

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

void CheckScene(const TavoHost::CompactScene& scene) {
    Require(!scene.materials.empty(), "a scene has a material");
    Require(!scene.nodes.empty(), "a scene has a root node");
    for (const TavoHost::CompactMesh& mesh : scene.meshes) {
        const std::size_t vertices = mesh.VertexCount();
        Require(mesh.positions.size() == 3 * vertices, "positions in threes");
        Require(mesh.normals.empty() || mesh.normals.size() == 3 * vertices, "normals");
        Require(mesh.colours.empty() || mesh.colours.size() == 4 * vertices, "colours");
        Require(mesh.textureCoordinates.empty() || mesh.textureCoordinates.size() == 2 * vertices,
                "texture coordinates");
        Require(mesh.faceSizes.empty() && mesh.cornersPerFace >= 1 && mesh.cornersPerFace <= 3,
                "faces of one kind");
        Require(!mesh.indices.empty() && mesh.indices.size() % mesh.cornersPerFace == 0,
                "whole faces");
        for (std::uint32_t index : mesh.indices)
            Require(index < vertices, "index in range");
        Require(mesh.material < scene.materials.size(), "material exists");
    }
    for (std::size_t n = 0; n < scene.nodes.size(); ++n) {
        const TavoHost::CompactNode& node = scene.nodes[n];
        Require(n == 0 ? node.parent == -1 : node.parent >= 0 && std::size_t(node.parent) < n,
                "parent before child");
        for (std::uint32_t mesh : node.meshes)
            Require(mesh < scene.meshes.size(), "mesh exists");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // No folder: the reader opens no file.
    const TavoHost::ReadSource source{bytes, {}};
    const auto read =
        bytes.substr(0, 4) == "glTF" ? TavoHost::ReadGlb(source) : TavoHost::ReadGltf(source);
    if (!read) {
        const std::string& text = read.failure().text;
        Require(!text.empty() && text.back() == '.', "a failure is a sentence");
    } else if (*read) {
        CheckScene(**read);
        // A save's read-back takes the file for the document when this holds.
        const bool holds = bytes.substr(0, 4) == "glTF"
                               ? TavoHost::GlbHoldsExactly(source, **read)
                               : TavoHost::GltfHoldsExactly(source, **read);
        Require(holds, "the file holds exactly the scene read from it");
    }
    return 0;
}
