#include "PlyWriter.h"

#include <assimp/scene.h>

#include <algorithm>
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

struct PlyLayout {
    std::uint64_t vertices = 0;
    std::uint64_t faces = 0;
    unsigned mostCorners = 0;
    // Beside lines or polygons a point needs a face of its own, or it reads
    // back as a vertex that nothing uses; a file of points alone needs none.
    bool pointFaces = false;
    bool normals = true;
    bool colours = true;
};

template <typename Instance>
PlyLayout LayoutOf(const std::vector<Instance>& instances) {
    PlyLayout layout;
    std::uint64_t points = 0;
    for (const Instance& instance : instances) {
        const auto& mesh = *instance.mesh;
        layout.vertices += VertexCount(mesh);
        layout.normals = layout.normals && HasNormals(mesh);
        layout.colours = layout.colours && HasColours(mesh);
        points += FaceCount(mesh) == 0 ? VertexCount(mesh) : 0;
        ForEachFace(mesh, [&](const FaceCorners& face) {
            const unsigned corners = static_cast<unsigned>(face.count);
            if (corners >= 2) {
                ++layout.faces;
                layout.mostCorners = std::max(layout.mostCorners, corners);
            } else if (corners == 1) {
                ++points;
            }
        });
    }
    layout.pointFaces = layout.faces != 0 && points != 0;
    if (layout.pointFaces) {
        layout.faces += points;
    }
    if (instances.empty()) {
        layout.normals = layout.colours = false;
    }
    if (layout.vertices > std::uint64_t(std::numeric_limits<std::int32_t>::max())) {
        throw std::length_error("too many vertices for a PLY file");
    }
    return layout;
}

// Whether the first byte of a binary body is a line feed: the low byte of
// the first vertex's x, written little-endian.
template <typename Instance>
bool BinaryBodyStartsWithLineFeed(const std::vector<Instance>& instances) {
    for (const Instance& instance : instances) {
        if (VertexCount(*instance.mesh) != 0) {
            const float x = instance.Position(0).x;
            std::uint32_t bits = 0;
            std::memcpy(&bits, &x, sizeof bits);
            return (bits & 0xff) == '\n';
        }
    }
    return false;
}

// The header's lines end with a line feed, as every reader takes them. The
// library's reader, though, takes a line feed that starts a binary body for
// part of the header's last line end, and reads the body one byte late; after
// a carriage return and line feed it starts the body where it starts. So a
// binary body that starts with a line feed follows a header whose lines end
// with both, which PLY readers take as well.
void WriteHeader(const PlyLayout& layout, FileEncoding encoding, bool bodyStartsWithLineFeed,
                 SinkBuffer& out) {
    const bool binary = encoding == FileEncoding::Binary;
    const std::string end = binary && bodyStartsWithLineFeed ? "\r\n" : "\n";
    std::vector<std::string> lines = {
        "ply",
        binary ? "format binary_little_endian 1.0" : "format ascii 1.0",
        "element vertex " + std::to_string(layout.vertices),
        "property float x",
        "property float y",
        "property float z"};
    if (layout.normals) {
        lines.insert(lines.end(), {"property float nx", "property float ny", "property float nz"});
    }
    if (layout.colours) {
        lines.insert(lines.end(), {"property uchar red", "property uchar green",
                                   "property uchar blue", "property uchar alpha"});
    }
    if (layout.faces != 0) {
        lines.push_back("element face " + std::to_string(layout.faces));
        lines.push_back(layout.mostCorners <= 255 ? "property list uchar int vertex_indices"
                                                  : "property list uint int vertex_indices");
    }
    lines.push_back("end_header");
    for (const std::string& line : lines) {
        out.Text(line + end);
    }
}

std::uint8_t ColourByte(float channel) {
    return static_cast<std::uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void PutFloats(const aiVector3D& v, FileEncoding encoding, SinkBuffer& out) {
    if (encoding == FileEncoding::Binary) {
        out.LittleEndian(v.x);
        out.LittleEndian(v.y);
        out.LittleEndian(v.z);
        return;
    }
    out.Decimal(v.x);
    out.Char(' ');
    out.Decimal(v.y);
    out.Char(' ');
    out.Decimal(v.z);
}

// Whether the vertices of `instance` are written as its arrays hold them.
template <typename Instance>
bool ValuesAsTheyAre(const Instance& instance) {
    if constexpr (std::is_same_v<Instance, CompactInstance>) {
        return kLittleEndianHost && instance.identity;
    } else {
        static_cast<void>(instance);
        return false;
    }
}

// The binary records of a compact mesh's vertices as its arrays hold them:
// positions, then normals where there are.
void WriteBinaryValuesAsTheyAre(const CompactMesh& mesh, bool normals, SinkBuffer& out) {
    const float* const positions = mesh.positions.data();
    const std::size_t vertices = VertexCount(mesh);
    if (vertices == 0) {
        return;  // the array may have no storage
    }
    if (!normals) {
        out.Bytes(positions, vertices * 3 * sizeof(float));
        return;
    }
    const float* const normal = mesh.normals.data();
    constexpr std::size_t kRecord = 6 * sizeof(float);
    out.Records(vertices, kRecord, [&](char* to, std::size_t first, std::size_t count) {
        for (std::size_t v = first; v < first + count; ++v, to += kRecord) {
            std::memcpy(to, positions + 3 * v, 3 * sizeof(float));
            std::memcpy(to + 3 * sizeof(float), normal + 3 * v, 3 * sizeof(float));
        }
    });
}

// The binary records of vertices with normals and no colour, the usual
// scan or mesh, each put at once.
template <typename Instance>
void WriteBinaryPointsWithNormals(const Instance& instance, SinkBuffer& out) {
    const std::size_t vertices = VertexCount(*instance.mesh);
    for (std::size_t v = 0; v < vertices; ++v) {
        const aiVector3D p = instance.Position(v);
        const aiVector3D n = instance.Normal(v);
        const float record[6] = {p.x, p.y, p.z, n.x, n.y, n.z};
        out.LittleEndian(record);
    }
}

template <typename Instance>
void WriteVertices(const Instance& instance, const PlyLayout& layout, FileEncoding encoding,
                   SinkBuffer& out) {
    const auto& mesh = *instance.mesh;
    const bool text = encoding == FileEncoding::Text;
    const std::size_t vertices = VertexCount(mesh);
    if (!text && !layout.colours && ValuesAsTheyAre(instance)) {
        if constexpr (std::is_same_v<Instance, CompactInstance>) {
            WriteBinaryValuesAsTheyAre(mesh, layout.normals, out);
        }
        return;
    }
    if (!text && layout.normals && !layout.colours) {
        WriteBinaryPointsWithNormals(instance, out);
        return;
    }
    for (std::size_t v = 0; v < vertices; ++v) {
        PutFloats(instance.Position(v), encoding, out);
        if (layout.normals) {
            if (text) {
                out.Char(' ');
            }
            PutFloats(instance.Normal(v), encoding, out);
        }
        if (layout.colours) {
            const aiColor4D c = Colour(mesh, v);
            for (float channel : {c.r, c.g, c.b, c.a}) {
                if (text) {
                    out.Char(' ');
                    out.Decimal(std::uint64_t(ColourByte(channel)));
                } else {
                    out.LittleEndian(ColourByte(channel));
                }
            }
        }
        if (text) {
            out.Char('\n');
        }
    }
}

void WriteFace(const unsigned* indices, unsigned corners, std::uint32_t firstVertex,
               const PlyLayout& layout, FileEncoding encoding, SinkBuffer& out) {
    if (encoding == FileEncoding::Text) {
        out.Decimal(std::uint64_t(corners));
        for (unsigned i = 0; i < corners; ++i) {
            out.Char(' ');
            out.Decimal(std::uint64_t(firstVertex) + indices[i]);
        }
        out.Char('\n');
        return;
    }
    if (layout.mostCorners <= 255) {
        out.LittleEndian(static_cast<std::uint8_t>(corners));
    } else {
        out.LittleEndian(std::uint32_t(corners));
    }
    for (unsigned i = 0; i < corners; ++i) {
        out.LittleEndian(firstVertex + indices[i]);
    }
}

// The binary records of a compact mesh's faces of one size, a byte for
// the count.
void WriteBinaryFacesOfOneSize(const CompactMesh& mesh, std::uint32_t firstVertex,
                               SinkBuffer& out) {
    const std::uint32_t corners = mesh.cornersPerFace;
    const std::size_t record = 1 + corners * sizeof(std::uint32_t);
    const std::uint32_t* const indices = mesh.indices.data();
    out.Records(FaceCount(mesh), record, [&](char* to, std::size_t first, std::size_t count) {
        const std::uint32_t* index = indices + first * corners;
        for (std::size_t f = 0; f < count; ++f, to += record) {
            to[0] = static_cast<char>(corners);
            for (std::uint32_t c = 0; c < corners; ++c, ++index) {
                const std::uint32_t vertex = firstVertex + *index;
                std::memcpy(to + 1 + c * sizeof vertex, &vertex, sizeof vertex);
            }
        }
    });
}

template <typename Mesh>
void WriteFaces(const Mesh& mesh, std::uint32_t firstVertex, const PlyLayout& layout,
                FileEncoding encoding, SinkBuffer& out) {
    if (layout.pointFaces && FaceCount(mesh) == 0) {
        const unsigned vertices = static_cast<unsigned>(VertexCount(mesh));
        for (unsigned v = 0; v < vertices; ++v) {
            WriteFace(&v, 1, firstVertex, layout, encoding, out);
        }
        return;
    }
    if constexpr (std::is_same_v<Mesh, CompactMesh>) {
        if (kLittleEndianHost && encoding == FileEncoding::Binary && mesh.faceSizes.empty() &&
            mesh.cornersPerFace >= 2 && layout.mostCorners <= 255) {
            WriteBinaryFacesOfOneSize(mesh, firstVertex, out);
            return;
        }
    }
    ForEachFace(mesh, [&](const FaceCorners& face) {
        if (face.count >= 2 || (face.count == 1 && layout.pointFaces)) {
            WriteFace(face.index, static_cast<unsigned>(face.count), firstVertex, layout, encoding,
                      out);
        }
    });
}

template <typename Scene>
void WriteAnyPly(const Scene& scene, FileEncoding encoding, ByteSink& sink) {
    const auto instances = Instances(scene);
    const PlyLayout layout = LayoutOf(instances);
    SinkBuffer out(sink);
    WriteHeader(layout, encoding, BinaryBodyStartsWithLineFeed(instances), out);
    for (const auto& instance : instances) {
        WriteVertices(instance, layout, encoding, out);
    }
    std::uint32_t firstVertex = 0;
    for (const auto& instance : instances) {
        WriteFaces(*instance.mesh, firstVertex, layout, encoding, out);
        firstVertex += static_cast<std::uint32_t>(VertexCount(*instance.mesh));
    }
    out.Flush();
}

}  // namespace

void WritePly(const aiScene& scene, FileEncoding encoding, ByteSink& sink) {
    WriteAnyPly(scene, encoding, sink);
}

void WritePly(const CompactScene& scene, FileEncoding encoding, ByteSink& sink) {
    WriteAnyPly(scene, encoding, sink);
}

}  // namespace TavoHost
