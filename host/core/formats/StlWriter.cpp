/*
 * Turns the placed meshes of a scene into STL facets, in binary or text form, through one template
 * that serves both the library's scene and the compact one. The binary form needs its triangle
 * count ahead of the records, so the instances are walked twice: once to count, once to write.
 * Counting and writing must leave out and split faces alike, or the count would not match the
 * records. Each instance is written face by face, or in blocks of ready records when its values
 * can be copied as they lie; both ways take their normals from the same function.
 */
#include "StlWriter.h"

#include <assimp/scene.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "MeshAccess.h"
#include "SinkBuffer.h"

namespace TavoHost {
namespace {

// A binary file must not start with "solid", or readers take it for text.
constexpr char kBinaryHeader[] = "Binary STL";
constexpr std::size_t kBinaryHeaderSize = 80;

// Counts what WriteTriangles will put: a face of n corners gives n - 2 triangles, so a quad gives
// 2 and a pentagon 3. The sum has 64 bits so that WriteAnyStl can tell when it outgrows the 32-bit
// field.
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

// The cross product of two edges, so the corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1). When the
// squared length is not above zero, as for a triangle collapsed to a line, the product is returned
// without normalizing.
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
        // The first corner stays in place while the other two move along the face: corners 0 1 2 3
        // give the triangles 0 1 2 and 0 2 3, which keeps the winding. The second corner starts in
        // corners[2] because the loop shifts it down before use.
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

// The binary records of a compact mesh of triangles placed as it is, many
// at one check for room: the same values as WriteTriangles puts.
void WriteBinaryTrianglesAsTheyAre(const CompactMesh& mesh, SinkBuffer& out) {
    const float* const positions = mesh.positions.data();
    const std::uint32_t* const indices = mesh.indices.data();
    // Twelve floats of 4 bytes, for the normal and three corners, and 2 attribute bytes: 48 + 2 =
    // 50.
    constexpr std::size_t kRecord = 50;
    out.Records(
        mesh.indices.size() / 3, kRecord, [&](char* to, std::size_t first, std::size_t count) {
            for (std::size_t t = first; t < first + count; ++t, to += kRecord) {
                aiVector3D corners[3];
                for (std::size_t c = 0; c < 3; ++c) {
                    // Widened before multiplying, since three times a 32-bit index may not fit 32
                    // bits.
                    const float* p = positions + 3 * std::size_t(indices[3 * t + c]);
                    corners[c] = aiVector3D(p[0], p[1], p[2]);
                }
                const aiVector3D n = FacetNormal(corners[0], corners[1], corners[2]);
                const float values[12] = {n.x,          n.y,          n.z,          corners[0].x,
                                          corners[0].y, corners[0].z, corners[1].x, corners[1].y,
                                          corners[1].z, corners[2].x, corners[2].y, corners[2].z};
                std::memcpy(to, values, sizeof values);
                to[48] = 0;  // no attributes
                to[49] = 0;
            }
        });
}

// Whether the block path gives the same bytes as WriteTriangles: it copies floats from memory,
// applies no placement and takes the indices three by three. An instance of the library's scene
// never qualifies.
template <typename Instance>
bool TrianglesAsTheyAre(const Instance& instance, FileEncoding encoding) {
    if constexpr (std::is_same_v<Instance, CompactInstance>) {
        return kLittleEndianHost && encoding == FileEncoding::Binary && instance.identity &&
               instance.mesh->faceSizes.empty() && instance.mesh->cornersPerFace == 3;
    } else {
        static_cast<void>(instance);
        static_cast<void>(encoding);
        return false;
    }
}

template <typename Scene>
void WriteAnyStl(const Scene& scene, FileEncoding encoding, ByteSink& sink) {
    const auto instances = Instances(scene);
    SinkBuffer out(sink);
    if (encoding == FileEncoding::Binary) {
        const std::uint64_t triangles = TriangleCount(instances);
        // Checked before the header is put, so a scene with too many triangles fails with nothing
        // written to the sink.
        if (triangles > std::numeric_limits<std::uint32_t>::max()) {
            throw std::length_error("too many triangles for a binary STL file");
        }
        std::string header(kBinaryHeader);
        // The 10 characters are padded with 70 spaces, which puts the count at byte 80.
        header.resize(kBinaryHeaderSize, ' ');
        out.Text(header);
        out.LittleEndian(static_cast<std::uint32_t>(triangles));
    } else {
        out.Text("solid scene\n");
    }
    for (const auto& instance : instances) {
        if (TrianglesAsTheyAre(instance, encoding)) {
            // Needed for compiling only: the library's instances have no compact mesh to pass, and
            // for them the test above is false.
            if constexpr (std::is_same_v<Scene, CompactScene>) {
                WriteBinaryTrianglesAsTheyAre(*instance.mesh, out);
            }
            continue;
        }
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
