#include "PlyWriter.h"

#include <assimp/scene.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "MeshInstances.h"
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

PlyLayout LayoutOf(const std::vector<MeshInstance>& instances) {
    PlyLayout layout;
    std::uint64_t points = 0;
    for (const MeshInstance& instance : instances) {
        const aiMesh& mesh = *instance.mesh;
        layout.vertices += mesh.mNumVertices;
        layout.normals = layout.normals && mesh.HasNormals();
        layout.colours = layout.colours && mesh.HasVertexColors(0);
        points += mesh.mNumFaces == 0 ? mesh.mNumVertices : 0;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const unsigned corners = mesh.mFaces[f].mNumIndices;
            if (corners >= 2) {
                ++layout.faces;
                layout.mostCorners = std::max(layout.mostCorners, corners);
            } else if (corners == 1) {
                ++points;
            }
        }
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
bool BinaryBodyStartsWithLineFeed(const std::vector<MeshInstance>& instances) {
    for (const MeshInstance& instance : instances) {
        if (instance.mesh->mNumVertices != 0) {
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

void WriteVertices(const MeshInstance& instance, const PlyLayout& layout, FileEncoding encoding,
                   SinkBuffer& out) {
    const aiMesh& mesh = *instance.mesh;
    const bool text = encoding == FileEncoding::Text;
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        PutFloats(instance.Position(v), encoding, out);
        if (layout.normals) {
            if (text) {
                out.Char(' ');
            }
            PutFloats(instance.Normal(v), encoding, out);
        }
        if (layout.colours) {
            const aiColor4D& c = mesh.mColors[0][v];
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

void WriteFaces(const aiMesh& mesh, std::uint32_t firstVertex, const PlyLayout& layout,
                FileEncoding encoding, SinkBuffer& out) {
    if (layout.pointFaces && mesh.mNumFaces == 0) {
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            WriteFace(&v, 1, firstVertex, layout, encoding, out);
        }
        return;
    }
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices >= 2 || (face.mNumIndices == 1 && layout.pointFaces)) {
            WriteFace(face.mIndices, face.mNumIndices, firstVertex, layout, encoding, out);
        }
    }
}

}  // namespace

void WritePly(const aiScene& scene, FileEncoding encoding, ByteSink& sink) {
    const std::vector<MeshInstance> instances = MeshInstances(scene);
    const PlyLayout layout = LayoutOf(instances);
    SinkBuffer out(sink);
    WriteHeader(layout, encoding, BinaryBodyStartsWithLineFeed(instances), out);
    for (const MeshInstance& instance : instances) {
        WriteVertices(instance, layout, encoding, out);
    }
    std::uint32_t firstVertex = 0;
    for (const MeshInstance& instance : instances) {
        WriteFaces(*instance.mesh, firstVertex, layout, encoding, out);
        firstVertex += instance.mesh->mNumVertices;
    }
    out.Flush();
}

}  // namespace TavoHost
