// Our OBJ reader and its MTL reader on arbitrary bytes: no crash, no
// undefined behaviour, and every scene it gives is whole (each index within
// its mesh, each array as long as the vertices, materials and nodes that
// exist). A failure must be one sentence; declining is always allowed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "MtlReader.h"
#include "ObjReader.h"

namespace {

// Aborting makes the fuzzer record the input as a crash, and unlike assert the check also stays in
// builds that define NDEBUG.
void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// Takes the scene's material count because a mesh refers to its material by index, which only the
// scene can bound.
void CheckMesh(const TavoHost::CompactMesh& mesh, std::size_t materials) {
    const std::size_t vertices = mesh.VertexCount();
    Require(mesh.positions.size() == vertices * 3, "positions of whole vertices");
    Require(mesh.normals.empty() || mesh.normals.size() == vertices * 3, "normals per vertex");
    Require(mesh.colours.empty() || mesh.colours.size() == vertices * 4, "colours per vertex");
    Require(mesh.textureCoordinates.empty() || mesh.textureCoordinates.size() == vertices * 2,
            "texture coordinates per vertex");
    Require(mesh.material < materials, "the mesh's material exists");
    // A mesh with faces has a vertex per distinct corner: none that no
    // corner names.
    std::vector<bool> used(mesh.indices.empty() ? 0 : vertices, false);
    for (const std::uint32_t index : mesh.indices) {
        // Must come before the write below, which would otherwise fall outside the vector.
        Require(index < vertices, "index in range");
        used[index] = true;
    }
    // A mesh without indices has an empty vector here and passes, so vertices without faces are
    // allowed.
    Require(std::find(used.begin(), used.end(), false) == used.end(), "every vertex used");
    std::size_t corners = 0;
    // Faces come in two forms. With no size list, each has cornersPerFace corners, so 6 indices at
    // 3 corners make 2 faces; with a list such as 3 and 4, there must be 7 indices.
    if (mesh.faceSizes.empty()) {
        Require(mesh.cornersPerFace != 0 || mesh.indices.empty(), "faces have corners");
        corners = mesh.indices.size();
        // Guards the remainder against division by zero; a count of zero was accepted above only
        // for a mesh without indices.
        if (mesh.cornersPerFace != 0)
            Require(corners % mesh.cornersPerFace == 0, "whole faces");
    } else {
        for (const std::uint32_t size : mesh.faceSizes) {
            Require(size != 0, "faces have corners");
            corners += size;
        }
    }
    // Decides something only for listed sizes, as the other branch took the count from the indices
    // themselves.
    Require(corners == mesh.indices.size(), "face sizes add up to the corners");
}

}  // namespace

// The same bytes are read twice, first as OBJ and then as MTL, and the second reading happens
// whatever the first one gave.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto read = TavoHost::ReadObj({bytes, {}, "fuzz.obj"});
    // There are three outcomes: a failure with a text, an empty optional when the reader declines,
    // which needs no check, and a scene.
    if (!read) {
        const std::string& text = read.failure().text;
        Require(!text.empty() && text.back() == '.', "a failure is a sentence");
    } else if (*read) {
        const TavoHost::CompactScene& scene = **read;
        Require(!scene.materials.empty(), "a material");
        Require(!scene.nodes.empty() && scene.nodes[0].parent == -1, "a root");
        for (const TavoHost::CompactMesh& mesh : scene.meshes) {
            CheckMesh(mesh, scene.materials.size());
        }
        for (std::size_t n = 0; n < scene.nodes.size(); ++n) {
            // Node 0 is the root, checked above to have parent -1. Any other node must name an
            // earlier one, so following parents always ends at the root and cannot loop.
            if (n > 0) {
                Require(scene.nodes[n].parent >= 0 &&
                            static_cast<std::size_t>(scene.nodes[n].parent) < n,
                        "parents before children");
            }
            for (const std::uint32_t m : scene.nodes[n].meshes) {
                Require(m < scene.meshes.size(), "the node's mesh exists");
            }
        }
    }
    TavoHost::ObjMaterials materials;
    const TavoHost::MtlOutcome outcome = TavoHost::ReadMtl(bytes, materials);
    // Taken after the reading, so the count covers what ReadMtl added and bounds both indices
    // below.
    const std::size_t count = materials.Take().size();
    // Either index may be absent, and is checked only when it is set.
    if (outcome.lastNamed)
        Require(*outcome.lastNamed < count, "the last material exists");
    if (outcome.lastAdded)
        Require(*outcome.lastAdded < count, "the added material exists");
    return 0;
}
