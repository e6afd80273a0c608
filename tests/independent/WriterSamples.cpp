// Writes random scenes (fixed seeds) through our STL, PLY and OBJ writers
// into a folder, beside what a reader of each file must find in it, for
// readers that are not ours to check: for every seed N,
//   N.binary.stl N.text.stl N.binary.ply N.text.ply N.obj (and N.mtl)
//   N.corners   one line per placed polygon: the world positions of its
//               corners, in order, each coordinate as the hex of its bits
//   N.vertices  one line per vertex of the PLY files: position and normal
// Usage: tavo_writer_samples FOLDER [SEEDS]
#include <assimp/scene.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FileByteSink.h"
#include "MeshInstances.h"
#include "ObjWriter.h"
#include "PlyWriter.h"
#include "StlWriter.h"

namespace {

namespace fs = std::filesystem;
using TavoHost::FileEncoding;

// Now and then a subnormal, a random float of any finite bit pattern one
// time in four, else a plain coordinate: the readers must keep all of them
// to the bit.
float RandomCoordinate(std::mt19937& random) {
    if (random() % 16 == 0) {
        // A subnormal or zero of either sign, which only an identity
        // placement keeps.
        const std::uint32_t bits = (random() & 0x80000000u) | (random() & 0x007fffffu);
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    if (random() % 4 == 0) {
        for (;;) {
            std::uint32_t bits = random();
            // Not so large that a turn makes it infinite.
            bits = (bits & 0x80000000u) | (bits & 0x7fffffffu) % 0x70000000u;
            float value = 0;
            std::memcpy(&value, &bits, sizeof value);
            if (std::isfinite(value)) {
                return value;
            }
        }
    }
    return std::uniform_real_distribution<float>(-100, 100)(random);
}

// A grid of quads, some split into triangles, over random positions; with
// `split`, every polygon has corners of its own, as a reader that splits
// vertices by corner gives them.
aiMesh* RandomGrid(std::mt19937& random, unsigned number) {
    const unsigned columns = 1 + random() % 6;
    const unsigned rows = 1 + random() % 6;
    const bool split = random() % 2 == 0;
    std::vector<aiVector3D> points;
    // x is a plain coordinate: two points whose coordinates are all too
    // small to move a turned point would be placed at the same position, and
    // a polygon through both repeat a corner, which some readers refuse.
    std::uniform_real_distribution<float> plain(-100, 100);
    for (unsigned p = 0; p < (columns + 1) * (rows + 1); ++p) {
        const float x = plain(random);
        const float y = RandomCoordinate(random);
        points.emplace_back(x, y, RandomCoordinate(random));
    }
    std::vector<std::vector<unsigned>> polygons;
    for (unsigned r = 0; r < rows; ++r) {
        for (unsigned c = 0; c < columns; ++c) {
            const unsigned a = r * (columns + 1) + c;
            const unsigned b = a + 1;
            const unsigned d = a + columns + 1;
            const unsigned e = d + 1;
            if (random() % 2 == 0) {
                polygons.push_back({a, b, e, d});
            } else {
                polygons.push_back({a, b, e});
                polygons.push_back({a, e, d});
            }
        }
    }
    std::vector<unsigned> vertexPoint;
    if (split) {
        for (std::vector<unsigned>& polygon : polygons) {
            for (unsigned& corner : polygon) {
                vertexPoint.push_back(corner);
                corner = static_cast<unsigned>(vertexPoint.size() - 1);
            }
        }
    } else {
        for (unsigned p = 0; p < points.size(); ++p) {
            vertexPoint.push_back(p);
        }
    }
    auto* mesh = new aiMesh;
    mesh->mName = "grid_" + std::to_string(number);
    mesh->mPrimitiveTypes = aiPrimitiveType_POLYGON;
    mesh->mNumVertices = static_cast<unsigned>(vertexPoint.size());
    mesh->mVertices = new aiVector3D[mesh->mNumVertices];
    mesh->mNormals = new aiVector3D[mesh->mNumVertices];
    mesh->mTextureCoords[0] = new aiVector3D[mesh->mNumVertices];
    mesh->mNumUVComponents[0] = 2;
    std::uniform_real_distribution<float> unit(-1, 1);
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
        mesh->mVertices[v] = points[vertexPoint[v]];
        mesh->mNormals[v] = aiVector3D(unit(random), unit(random), unit(random) + 2).Normalize();
        mesh->mTextureCoords[0][v] = aiVector3D(unit(random), unit(random), 0);
    }
    mesh->mNumFaces = static_cast<unsigned>(polygons.size());
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        mesh->mFaces[f].mNumIndices = static_cast<unsigned>(polygons[f].size());
        mesh->mFaces[f].mIndices = new unsigned[polygons[f].size()];
        std::copy(polygons[f].begin(), polygons[f].end(), mesh->mFaces[f].mIndices);
    }
    return mesh;
}

aiMatrix4x4 RandomPlacement(std::mt19937& random) {
    if (random() % 3 == 0) {
        return aiMatrix4x4();
    }
    std::uniform_real_distribution<float> unit(-1, 1);
    aiMatrix4x4 turn;
    aiMatrix4x4::Rotation(unit(random) * 3.14159f,
                          aiVector3D(unit(random), unit(random), unit(random) + 2).Normalize(),
                          turn);
    aiMatrix4x4 move;
    aiMatrix4x4::Translation(aiVector3D(unit(random), unit(random), unit(random)) * 50.0f, move);
    return move * turn;
}

// One to three grids under a small tree of placed nodes; a grid may be
// placed more than once.
std::unique_ptr<aiScene> RandomScene(std::uint32_t seed) {
    std::mt19937 random(seed);
    auto scene = std::make_unique<aiScene>();
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial* [1] { new aiMaterial };
    scene->mNumMeshes = 1 + random() % 3;
    scene->mMeshes = new aiMesh*[scene->mNumMeshes];
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        scene->mMeshes[m] = RandomGrid(random, m);
    }
    scene->mRootNode = new aiNode("root");
    scene->mRootNode->mTransformation = RandomPlacement(random);
    const unsigned children = 1 + random() % 3;
    scene->mRootNode->mNumChildren = children;
    scene->mRootNode->mChildren = new aiNode*[children];
    for (unsigned c = 0; c < children; ++c) {
        auto* node = new aiNode("part_" + std::to_string(c));
        node->mParent = scene->mRootNode;
        // A mesh placed again is turned, so that no two placements coincide:
        // the OBJ file would hold the same polygon twice.
        const bool again = c >= scene->mNumMeshes;
        do {
            node->mTransformation = RandomPlacement(random);
        } while (again && node->mTransformation.IsIdentity());
        node->mNumMeshes = 1;
        node->mMeshes = new unsigned[1]{c % scene->mNumMeshes};
        scene->mRootNode->mChildren[c] = node;
    }
    return scene;
}

std::string Hex(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char text[9];
    std::snprintf(text, sizeof text, "%08x", bits);
    return text;
}

void PutHex(const aiVector3D& v, std::ofstream& out) {
    out << ' ' << Hex(v.x) << ' ' << Hex(v.y) << ' ' << Hex(v.z);
}

void WriteExpected(const aiScene& scene, const fs::path& corners, const fs::path& vertices) {
    std::ofstream cornersOut(corners);
    std::ofstream verticesOut(vertices);
    for (const TavoHost::MeshInstance& instance : TavoHost::MeshInstances(scene)) {
        const aiMesh& mesh = *instance.mesh;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            for (unsigned i = 0; i < mesh.mFaces[f].mNumIndices; ++i) {
                PutHex(instance.Position(mesh.mFaces[f].mIndices[i]), cornersOut);
            }
            cornersOut << '\n';
        }
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            PutHex(instance.Position(v), verticesOut);
            PutHex(instance.Normal(v), verticesOut);
            verticesOut << '\n';
        }
    }
    if (!cornersOut.flush() || !verticesOut.flush()) {
        throw std::runtime_error("cannot write the expected values");
    }
}

template <typename Write>
void WriteFile(const fs::path& path, Write write) {
    TavoHost::FileByteSink sink(path);
    write(sink);
    sink.Close();
}

void WriteSamples(std::uint32_t seed, const fs::path& folder) {
    const std::unique_ptr<aiScene> scene = RandomScene(seed);
    const std::string stem = (folder / std::to_string(seed)).string();
    for (const FileEncoding encoding : {FileEncoding::Binary, FileEncoding::Text}) {
        const std::string form = encoding == FileEncoding::Binary ? ".binary" : ".text";
        WriteFile(stem + form + ".stl",
                  [&](TavoHost::ByteSink& sink) { TavoHost::WriteStl(*scene, encoding, sink); });
        WriteFile(stem + form + ".ply",
                  [&](TavoHost::ByteSink& sink) { TavoHost::WritePly(*scene, encoding, sink); });
    }
    TavoHost::FileByteSink mtl(stem + ".mtl");
    WriteFile(stem + ".obj", [&](TavoHost::ByteSink& sink) {
        TavoHost::WriteObj(*scene, std::to_string(seed) + ".mtl", sink, mtl);
    });
    mtl.Close();
    WriteExpected(*scene, stem + ".corners", stem + ".vertices");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FOLDER [SEEDS]\n", argv[0]);
        return 2;
    }
    try {
        const fs::path folder = argv[1];
        fs::create_directories(folder);
        const unsigned seeds = argc == 3 ? unsigned(std::stoul(argv[2])) : 50;
        for (std::uint32_t seed = 1; seed <= seeds; ++seed) {
            WriteSamples(seed, folder);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
