// Reads the PLY and OBJ files tavo_writer_samples wrote with an independent
// reader and compares them with what they must hold, to the bit: every
// vertex of a PLY file (position and normal) in order, and the corners of
// every polygon of both. Prints each difference; exits 1 when there is one.
// Usage: tavo_openmesh_check FOLDER SEEDS
#include <OpenMesh/Core/IO/MeshIO.hh>
#include <OpenMesh/Core/Mesh/PolyMesh_ArrayKernelT.hh>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Mesh = OpenMesh::PolyMesh_ArrayKernelT<>;
using Bits = std::vector<std::uint32_t>;

// Gives one entry per line of the file, each word read as a hexadecimal 32-bit pattern. A blank
// line still gives an empty entry, so the index of an entry stays the number of its polygon or
// vertex. A file that cannot be opened gives no entries, the same as an empty one.
std::vector<Bits> HexLines(const std::string& path) {
    std::vector<Bits> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        Bits bits;
        for (std::string word; words >> word;) {
            bits.push_back(std::uint32_t(std::stoul(word, nullptr, 16)));
        }
        lines.push_back(bits);
    }
    if (lines.empty()) {
        std::cerr << path << ": nothing expected\n";
    }
    return lines;
}

// Copies the bits of each coordinate instead of comparing floats: 0 and -0 then count as
// different, and no rounding or tolerance comes into it.
void Append(const OpenMesh::Vec3f& v, Bits& bits) {
    for (int i = 0; i < 3; ++i) {
        std::uint32_t b = 0;
        std::memcpy(&b, &v[i], sizeof b);
        bits.push_back(b);
    }
}

// Whether `face` is `expected` with its corners turned around: a reader may
// start a polygon at any of its corners.
bool SamePolygon(const Bits& face, const Bits& expected) {
    // Two empty polygons match; an empty one and a filled one do not.
    if (face.size() != expected.size() || face.empty()) {
        return face.size() == expected.size();
    }
    // A corner is three words, so only multiples of three are tried as a start. For a triangle of
    // 9 words these are 0, 3 and 6; from 3, words 3 to 8 and then 0 to 2 are held against the
    // expected 0 to 8. The direction is kept, so a polygon with its corners reversed does not
    // match.
    for (std::size_t start = 0; start < face.size(); start += 3) {
        bool same = true;
        for (std::size_t i = 0; i < face.size() && same; ++i) {
            same = face[(start + i) % face.size()] == expected[i];
        }
        if (same) {
            return true;
        }
    }
    return false;
}

class Check {
  public:
    // Pass null for `vertices` to compare the polygons alone, as is done for OBJ files. Polygons
    // are matched by index, so their order counts too.
    void File(const std::string& path, const std::vector<Bits>& corners,
              const std::vector<Bits>* vertices) {
        Mesh mesh;
        // The mesh has no room for normals until they are requested, so this comes before the
        // read.
        mesh.request_vertex_normals();
        OpenMesh::IO::Options options;
        if (vertices != nullptr) {
            // The options work both ways: they ask for normals here, and after the read they tell
            // whether the file had them.
            options += OpenMesh::IO::Options::VertexNormal;
        }
        if (!OpenMesh::IO::read_mesh(mesh, path, options)) {
            Fail(path, "cannot be read");
            return;
        }
        ++files_;
        if (vertices != nullptr) {
            if (!options.check(OpenMesh::IO::Options::VertexNormal)) {
                Fail(path, "reads without normals");
            }
            // A wrong count does not end the comparison; the index tests in the loops keep the
            // lookups within the expected lists.
            if (mesh.n_vertices() != vertices->size()) {
                Fail(path, std::to_string(mesh.n_vertices()) + " vertices, not " +
                               std::to_string(vertices->size()));
            }
            for (const auto vertex : mesh.vertices()) {
                const std::size_t v = std::size_t(vertex.idx());
                // Six words, position before normal, in the order of a line of the expected
                // vertices.
                Bits bits;
                Append(mesh.point(vertex), bits);
                Append(mesh.normal(vertex), bits);
                if (v < vertices->size() && bits != (*vertices)[v]) {
                    Fail(path, "vertex " + std::to_string(v) + " differs");
                }
            }
        }
        if (mesh.n_faces() != corners.size()) {
            Fail(path, std::to_string(mesh.n_faces()) + " polygons, not " +
                           std::to_string(corners.size()));
        }
        for (const auto face : mesh.faces()) {
            const std::size_t f = std::size_t(face.idx());
            Bits bits;
            for (const auto vertex : face.vertices()) {
                Append(mesh.point(vertex), bits);
            }
            if (f < corners.size() && !SamePolygon(bits, corners[f])) {
                Fail(path, "polygon " + std::to_string(f) + " differs");
            }
        }
    }

    int Result() const {
        std::cout << files_ << " files read, " << failures_ << " differences\n";
        // A run that read no file fails as well: with SEEDS 0 there are no differences, yet the
        // result is 1.
        return failures_ == 0 && files_ != 0 ? 0 : 1;
    }

  private:
    void Fail(const std::string& path, const std::string& why) {
        ++failures_;
        std::cerr << path << ": " << why << "\n";
    }

    unsigned files_ = 0;
    unsigned failures_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER SEEDS\n", argv[0]);
        return 2;
    }
    Check check;
    // Seeds count from 1, and each one names three mesh files that share the same expected
    // corners.
    for (unsigned seed = 1; seed <= unsigned(std::stoul(argv[2])); ++seed) {
        const std::string stem = std::string(argv[1]) + "/" + std::to_string(seed);
        const std::vector<Bits> corners = HexLines(stem + ".corners");
        const std::vector<Bits> vertices = HexLines(stem + ".vertices");
        check.File(stem + ".binary.ply", corners, &vertices);
        check.File(stem + ".text.ply", corners, &vertices);
        check.File(stem + ".obj", corners, nullptr);
    }
    return check.Result();
}
