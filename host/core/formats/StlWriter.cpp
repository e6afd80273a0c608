#include "StlWriter.h"

#include <assimp/scene.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "MeshAccess.h"
#include "SinkBuffer.h"

namespace TavoHost {
namespace {

// A binary file must not start with "solid", or readers take it for text.
constexpr char kBinaryHeader[] = "Binary STL";
constexpr std::size_t kBinaryHeaderSize = 80;

template <typename Instance>
std::uint64_t TriangleCount(const std::vector<Instance>& instances) {
    std::uint64_t triangles = 0;
    for (const Instance& instance : instances) {
        ForEachFace(*instance.mesh, [&](const FaceCorners& face) {
            if (face.count >= 3) {
                triangles += face.count - 2;
            }
        });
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

template <typename Instance>
void WriteTriangles(const Instance& instance, FileEncoding encoding, SinkBuffer& out) {
    ForEachFace(*instance.mesh, [&](const FaceCorners& face) {
        if (face.count < 3) {
            return;
        }
        aiVector3D corners[3];
        corners[0] = instance.Position(face.index[0]);
        corners[2] = instance.Position(face.index[1]);
        for (std::size_t i = 2; i < face.count; ++i) {
            corners[1] = corners[2];
            corners[2] = instance.Position(face.index[i]);
            PutTriangle(corners, encoding, out);
        }
    });
}

template <typename Scene>
void WriteAnyStl(const Scene& scene, FileEncoding encoding, ByteSink& sink) {
    const auto instances = Instances(scene);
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
    for (const auto& instance : instances) {
        WriteTriangles(instance, encoding, out);
    }
    if (encoding == FileEncoding::Text) {
        out.Text("endsolid scene\n");
    }
    out.Flush();
}

}  // namespace

void WriteStl(const aiScene& scene, FileEncoding encoding, ByteSink& sink) {
    WriteAnyStl(scene, encoding, sink);
}

void WriteStl(const CompactScene& scene, FileEncoding encoding, ByteSink& sink) {
    WriteAnyStl(scene, encoding, sink);
}

}  // namespace TavoHost
