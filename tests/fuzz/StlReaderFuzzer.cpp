// Our STL reader on any bytes: it reads them, declines them or fails with a
// text, and what it reads is a scene whose arrays agree with one another.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "StlReader.h"

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

void CheckScene(const TavoHost::CompactScene& scene) {
    Require(!scene.materials.empty(), "a scene has a material");
    Require(scene.nodes.size() == scene.meshes.size() + 1, "a node per mesh under the root");
    Require(scene.nodes[0].parent == -1, "the root has no parent");
    for (std::size_t m = 0; m < scene.meshes.size(); ++m) {
        const TavoHost::CompactMesh& mesh = scene.meshes[m];
        Require(mesh.positions.size() % 9 == 0 && !mesh.positions.empty(),
                "whole triangles of their own corners");
        Require(mesh.normals.size() == mesh.positions.size(), "a normal per corner");
        Require(mesh.indices.size() == mesh.VertexCount(), "a corner per vertex");
        for (std::size_t i = 0; i < mesh.indices.size(); ++i) {
            Require(mesh.indices[i] == i, "the corners in order");
        }
        Require(mesh.material < scene.materials.size(), "an existing material");
        Require(scene.nodes[m + 1].parent == 0, "the mesh's node under the root");
        Require(scene.nodes[m + 1].meshes.size() == 1 && scene.nodes[m + 1].meshes[0] == m,
                "the node holds its mesh");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto read = TavoHost::ReadStl(TavoHost::ReadSource{bytes, {}});
    if (!read) {
        const std::string& text = read.failure().text;
        Require(!text.empty() && text.back() == '.', "a failure is a sentence");
        for (char c : text) {
            Require(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f,
                    "a failure is plain text");
        }
        return 0;
    }
    if (*read) {
        CheckScene(**read);
        // A save's read-back takes the file, binary or text, for the
        // document when this holds: it must of the one mesh a read makes,
        // and not of that mesh with its last triangle left out, nor of one
        // mesh of the triangles of more solids.
        TavoHost::CompactScene scene = **read;
        if (scene.meshes.size() == 1) {
            Require(TavoHost::StlHoldsExactly(TavoHost::ReadSource{bytes, {}}, scene),
                    "the file holds exactly the scene read from it");
            scene.meshes[0].indices.resize(scene.meshes[0].indices.size() - 3);
            Require(!TavoHost::StlHoldsExactly(TavoHost::ReadSource{bytes, {}}, scene),
                    "the file holds no triangle less");
        } else {
            TavoHost::CompactMesh& joined = scene.meshes[0];
            for (std::size_t m = 1; m < scene.meshes.size(); ++m) {
                for (const float value : scene.meshes[m].positions)
                    joined.positions.push_back(value);
            }
            joined.indices.clear();
            for (std::size_t i = 0; i < joined.VertexCount(); ++i)
                joined.indices.push_back(static_cast<std::uint32_t>(i));
            scene.meshes.resize(1);
            scene.nodes.resize(2);
            Require(!TavoHost::StlHoldsExactly(TavoHost::ReadSource{bytes, {}}, scene),
                    "a file of more solids holds no one mesh");
        }
    }
    return 0;
}
