#include "StlWriter.h"

#include <assimp/scene.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "MeshInstances.h"
#include "SinkBuffer.h"

namespace TavoHost {
namespace {

// A binary file must not start with "solid", or readers take it for text.
constexpr char kBinaryHeader[] = "Binary STL";
constexpr std::size_t kBinaryHeaderSize = 80;

std::uint64_t TriangleCount(const std::vector<MeshInstance>& instances) {
    std::uint64_t triangles = 0;
    for (const MeshInstance& instance : instances) {
        const aiMesh& mesh = *instance.mesh;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            if (mesh.mFaces[f].mNumIndices >= 3) {
                triangles += mesh.mFaces[f].mNumIndices - 2;
            }
        }
    }
    return triangles;
}

aiVector3D FacetNormal(const aiVector3D& a, const aiVector3D& b, const aiVector3D& c) {
    aiVector3D normal = (b - a) ^ (c - a);
    return normal.SquareLength() > 0 ? normal.Normalize() : normal;
}

void PutBinaryVector(const aiVector3D& v, SinkBuffer& out) {
    out.LittleEndian(v.x);
    out.LittleEndian(v.y);
    out.LittleEndian(v.z);
}

void PutTextVector(const char* keyword, const aiVector3D& v, SinkBuffer& out) {
    out.Text(keyword);
    out.Decimal(v.x);
    out.Char(' ');
    out.Decimal(v.y);
    out.Char(' ');
    out.Decimal(v.z);
    out.Char('\n');
}

void PutTriangle(const aiVector3D (&corners)[3], FileEncoding encoding, SinkBuffer& out) {
    const aiVector3D normal = FacetNormal(corners[0], corners[1], corners[2]);
    if (encoding == FileEncoding::Binary) {
        PutBinaryVector(normal, out);
        for (const aiVector3D& corner : corners) {
            PutBinaryVector(corner, out);
        }
        out.LittleEndian(std::uint16_t(0));  // no attributes
        return;
    }
    PutTextVector("facet normal ", normal, out);
    out.Text("outer loop\n");
    for (const aiVector3D& corner : corners) {
        PutTextVector("vertex ", corner, out);
    }
    out.Text("endloop\nendfacet\n");
}

void WriteTriangles(const MeshInstance& instance, FileEncoding encoding, SinkBuffer& out) {
    const aiMesh& mesh = *instance.mesh;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices < 3) {
            continue;
        }
        aiVector3D corners[3];
        corners[0] = instance.Position(face.mIndices[0]);
        corners[2] = instance.Position(face.mIndices[1]);
        for (unsigned i = 2; i < face.mNumIndices; ++i) {
            corners[1] = corners[2];
            corners[2] = instance.Position(face.mIndices[i]);
            PutTriangle(corners, encoding, out);
        }
    }
}

}  // namespace

void WriteStl(const aiScene& scene, FileEncoding encoding, ByteSink& sink) {
    const std::vector<MeshInstance> instances = MeshInstances(scene);
    SinkBuffer out(sink);
    if (encoding == FileEncoding::Binary) {
        const std::uint64_t triangles = TriangleCount(instances);
        if (triangles > std::numeric_limits<std::uint32_t>::max()) {
            throw std::length_error("too many triangles for a binary STL file");
        }
        std::string header(kBinaryHeader);
        header.resize(kBinaryHeaderSize, ' ');
        out.Text(header);
        out.LittleEndian(static_cast<std::uint32_t>(triangles));
    } else {
        out.Text("solid scene\n");
    }
    for (const MeshInstance& instance : instances) {
        WriteTriangles(instance, encoding, out);
    }
    if (encoding == FileEncoding::Text) {
        out.Text("endsolid scene\n");
    }
    out.Flush();
}

}  // namespace TavoHost
