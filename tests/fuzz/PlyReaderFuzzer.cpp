// Our PLY reader over any bytes: it fails with a text, declines, or gives a
// scene whose every array and corner the rest of the core can trust.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PlyReader.h"

namespace {

// Ends the process at the first broken rule, so that the fuzzer keeps the input that led to it.
void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// Optional arrays may be empty, but one that is present must cover all vertices: 10 vertices need
// 30 normal components, 40 colour components or 20 texture coordinates.
void CheckMesh(const TavoHost::CompactMesh& mesh) {
    const std::size_t vertices = mesh.VertexCount();
    Require(mesh.positions.size() == vertices * 3, "positions in threes");
    Require(mesh.normals.empty() || mesh.normals.size() == vertices * 3, "a normal per vertex");
    Require(mesh.colours.empty() || mesh.colours.size() == vertices * 4, "a colour per vertex");
    Require(mesh.textureCoordinates.empty() || mesh.textureCoordinates.size() == vertices * 2,
            "texture coordinates per vertex");
    for (std::uint32_t index : mesh.indices)
        Require(index < vertices, "corners name vertices");
    // Stays 0 when no sizes are listed, and is compared only in the branch where they are.
    std::size_t corners = 0;
    for (std::uint32_t size : mesh.faceSizes) {
        Require(size > 0, "faces have corners");
        corners += size;
    }
    if (mesh.faceSizes.empty()) {
        // The test for a positive count comes first and shields the remainder from dividing by
        // zero. A mesh without indices passes, since 0 leaves no remainder.
        Require(mesh.cornersPerFace > 0 && mesh.indices.size() % mesh.cornersPerFace == 0,
                "whole faces");
    } else {
        Require(corners == mesh.indices.size(), "face sizes add up");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An owned copy that outlives both the reading and the comparison with the file at the end.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TavoHost::Expected<std::optional<TavoHost::CompactScene>> read =
        TavoHost::ReadPly(TavoHost::ReadSource{bytes, {}});
    if (!read) {
        const std::string& text = read.failure().text;
        Require(!text.empty() && text.back() == '.', "a failure is a sentence");
        return 0;
    }
    // The reader declined the input, which is a valid outcome with nothing to check.
    if (!read->has_value())
        return 0;
    const TavoHost::CompactScene& scene = **read;
    // Has to precede the access to the first mesh, which relies on there being one.
    Require(scene.meshes.size() == 1 && scene.materials.size() == 1 && scene.nodes.size() == 1,
            "one mesh, material and node");
    CheckMesh(scene.meshes[0]);
    // A save's read-back takes the file for the document when this holds.
    Require(TavoHost::PlyHoldsExactly(TavoHost::ReadSource{bytes, {}}, scene),
            "the file holds exactly the scene read from it");
    return 0;
}
