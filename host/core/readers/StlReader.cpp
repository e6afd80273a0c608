#include "StlReader.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "ExactPlacement.h"

namespace TavoHost {
namespace {

constexpr std::size_t kHeaderSize = 80;
constexpr std::size_t kBinaryPrefix = kHeaderSize + 4;  // header and triangle count
constexpr std::size_t kTriangleSize = 50;  // normal, three corners, two attribute bytes
constexpr std::uint16_t kColourBit = 0x8000;
// The names the library gives the root of a binary file, and of a text file
// with a solid without a name.
constexpr char kBinaryRootName[] = "<STL_BINARY>";
constexpr char kTextRootName[] = "<STL_ASCII>";
constexpr char kMaterialName[] = "DefaultMaterial";

using Result = Expected<std::optional<CompactScene>>;

Result Declined() {
    return std::optional<CompactScene>();
}

Failure Fail(std::string text) {
    return Failure{std::move(text), 0};
}

CompactScene SceneWithMaterial(const char* rootName) {
    CompactScene scene;
    CompactMaterial material;
    material.name = kMaterialName;
    scene.materials.push_back(std::move(material));
    CompactNode root;
    root.name = rootName;
    scene.nodes.push_back(std::move(root));
    return scene;
}

// A node under the root that holds the mesh, named as it is.
void AddMeshNode(CompactScene& scene, CompactMesh mesh) {
    CompactNode node;
    node.name = mesh.name;
    node.parent = 0;
    node.meshes.push_back(static_cast<std::uint32_t>(scene.meshes.size()));
    scene.nodes.push_back(std::move(node));
    scene.meshes.push_back(std::move(mesh));
}

void IndexCorners(CompactMesh& mesh) {
    const std::size_t corners = mesh.VertexCount();
    mesh.indices.resize(corners);
    for (std::size_t i = 0; i < corners; ++i) {
        mesh.indices[i] = static_cast<std::uint32_t>(i);
    }
}

// ---- binary ----

std::uint32_t LittleEndian32(const char* bytes) {
    unsigned char b[4];
    std::memcpy(b, bytes, 4);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
}

// Copies `count` little-endian floats into `out`.
void LittleEndianFloats(const char* bytes, std::size_t count, float* out) {
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t bits = LittleEndian32(bytes + 4 * i);
        std::memcpy(out + i, &bits, 4);
    }
}

bool BinarySizeMatches(std::string_view bytes) {
    if (bytes.size() < kBinaryPrefix)
        return false;
    const std::uint64_t triangles = LittleEndian32(bytes.data() + kHeaderSize);
    return bytes.size() == kBinaryPrefix + triangles * kTriangleSize;
}

// The header's "COLOR=" gives the material's colour in four bytes, as the
// library reads it. False for a header the library reads its own way
// ("MATERIAL="), or a colour cut off by the header's end.
bool ReadHeaderColour(std::string_view header, CompactMaterial& material) {
    if (header.find("MATERIAL=") != std::string_view::npos)
        return false;
    const std::size_t colour = header.find("COLOR=");
    if (colour == std::string_view::npos)
        return true;
    const std::size_t start = colour + 6;
    if (start + 4 > header.size())
        return false;
    for (std::size_t i = 0; i < 4; ++i) {
        // Multiplied, not divided, as the library does: the same float.
        material.baseColour[i] = static_cast<unsigned char>(header[start + i]) * (1.0f / 255.0f);
    }
    material.hasBaseColour = true;
    return true;
}

// Triangles between two releases of the bytes read: about 3 MB.
constexpr std::uint64_t kReleaseTriangles = std::uint64_t(1) << 16;

// Whether a read of a binary file's body would decline it: a triangle's
// attribute bytes carry a colour.
bool ColouredTriangle(const char* triangle) {
    unsigned char attribute[2];
    std::memcpy(attribute, triangle + 48, 2);
    return ((attribute[0] | attribute[1] << 8) & kColourBit) != 0;
}

Result ReadBinary(const ReadSource& source) {
    const std::string_view bytes = source.bytes;
    if (bytes.size() < kBinaryPrefix) {
        return Fail("the file has " + std::to_string(bytes.size()) +
                    " bytes, too few for a binary STL file's header and triangle count "
                    "(84 bytes), and it does not start with \"solid\" as a text one does.");
    }
    const std::uint64_t triangles = LittleEndian32(bytes.data() + kHeaderSize);
    if (triangles == 0)
        return Fail("byte 80: the file counts no triangles.");
    const std::uint64_t needed = kBinaryPrefix + triangles * kTriangleSize;
    if (bytes.size() < needed) {
        const std::uint64_t whole = (bytes.size() - kBinaryPrefix) / kTriangleSize;
        return Fail("byte " + std::to_string(bytes.size()) + ": the file ends inside triangle " +
                    std::to_string(whole + 1) + " of " + std::to_string(triangles) + ".");
    }
    if (bytes.size() > needed) {
        return Fail("byte " + std::to_string(needed) + ": the file goes on for " +
                    std::to_string(bytes.size() - needed) + " bytes after its " +
                    std::to_string(triangles) + " triangles.");
    }
    if (triangles * 3 > std::numeric_limits<std::uint32_t>::max()) {
        return Fail("byte 80: the file counts " + std::to_string(triangles) +
                    " triangles, more than a mesh can index.");
    }
    CompactScene scene = SceneWithMaterial(kBinaryRootName);
    if (!ReadHeaderColour(bytes.substr(0, kHeaderSize), scene.materials[0]))
        return Declined();

    CompactMesh mesh;
    const std::size_t corners = static_cast<std::size_t>(triangles) * 3;
    mesh.positions.resize(corners * 3);
    mesh.normals.resize(corners * 3);
    float* position = mesh.positions.data();
    float* normal = mesh.normals.data();
    const char* triangle = bytes.data() + kBinaryPrefix;
    for (std::uint64_t t = 0; t < triangles; ++t, triangle += kTriangleSize) {
        if (ColouredTriangle(triangle))
            return Declined();
        LittleEndianFloats(triangle, 3, normal);
        std::memcpy(normal + 3, normal, 3 * sizeof(float));
        std::memcpy(normal + 6, normal, 3 * sizeof(float));
        LittleEndianFloats(triangle + 12, 9, position);
        position += 9;
        normal += 9;
        if ((t + 1) % kReleaseTriangles == 0)
            source.Release(static_cast<std::size_t>(triangle + kTriangleSize - bytes.data()));
    }
    IndexCorners(mesh);
    AddMeshNode(scene, std::move(mesh));
    return std::optional<CompactScene>(std::move(scene));
}

// ---- text ----

// White space by byte, looked up rather than compared six times: the text
// reader spends most of its time between words.
struct SpaceTable {
    bool space[256] = {};
    constexpr SpaceTable() {
        for (const char c : {' ', '\n', '\r', '\t', '\v', '\f'}) {
            space[static_cast<unsigned char>(c)] = true;
        }
    }
};
constexpr SpaceTable kSpaces;

bool IsSpace(char c) {
    return kSpaces.space[static_cast<unsigned char>(c)];
}

// A word quoted for a message, when it is short printable ASCII.
std::string Shown(std::string_view word) {
    constexpr std::size_t kLongest = 24;
    for (char c : word) {
        if (c < 0x21 || c > 0x7e)
            return "a word that is not plain text";
    }
    if (word.size() > kLongest)
        return "\"" + std::string(word.substr(0, kLongest)) + "...\"";
    return "\"" + std::string(word) + "\"";
}

// Words separated by white space, with the line each is on.
class Words {
  public:
    explicit Words(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    // The next word, empty at the end of the text.
    std::string_view Next() {
        SkipSpace();
        const char* start = at_;
        while (at_ != end_ && !IsSpace(*at_))
            ++at_;
        return {start, static_cast<std::size_t>(at_ - start)};
    }
    enum class Number { Read, End, NotNumber };
    // The next word as a float, parsed where it stands. `word` is the
    // word when it is no number. A float as the shortest-form text our
    // writers print reads back bit for bit; out-of-range values become
    // infinities or zeros, and "nan" and "inf" are kept as the data they are.
    Number NextNumber(float& value, std::string_view& word) {
        SkipSpace();
        if (at_ == end_)
            return Number::End;
        const char* begin = *at_ == '+' ? at_ + 1 : at_;
        const fast_float::from_chars_result read = fast_float::from_chars(begin, end_, value);
        if (read.ec == std::errc() && (read.ptr == end_ || IsSpace(*read.ptr))) {
            at_ = read.ptr;
            return Number::Read;
        }
        word = Next();
        return Number::NotNumber;
    }
    // The first word of the rest of this line, or empty when there is none.
    std::string_view FirstWordOfThisLine() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\v' || *at_ == '\f'))
            ++at_;
        const char* start = at_;
        while (at_ != end_ && !IsSpace(*at_))
            ++at_;
        return {start, static_cast<std::size_t>(at_ - start)};
    }
    // Skips the name after "endsolid" and the rest of its line; false when
    // the rest holds a word that starts a solid or a facet, which the
    // library would read.
    bool SkipNameAndRestOfLine() {
        FirstWordOfThisLine();
        while (true) {
            const std::string_view word = FirstWordOfThisLine();
            if (word.empty())
                return true;
            if (word.substr(0, 5) == "solid" || word == "facet" || word == "endsolid")
                return false;
        }
    }
    // Whether only white space and NUL padding are left.
    bool OnlyPaddingLeft() {
        SkipSpace();
        for (const char* p = at_; p != end_; ++p) {
            if (*p != '\0' && !IsSpace(*p))
                return false;
        }
        return true;
    }
    std::size_t Line() const { return line_; }
    const char* At() const { return at_; }

  private:
    void SkipSpace() {
        while (at_ != end_ && IsSpace(*at_)) {
            if (*at_ == '\n')
                ++line_;
            ++at_;
        }
    }

    const char* at_;
    const char* end_;
    std::size_t line_ = 1;
};

std::string Where(const Words& words) {
    return "line " + std::to_string(words.Line()) + ": ";
}

// Three numbers after a keyword, into `out`. False with `failure` set when
// one is missing or no number.
bool ReadVector(Words& words, const char* keyword, float* out, std::string& failure) {
    for (int i = 0; i < 3; ++i) {
        std::string_view word;
        const Words::Number read = words.NextNumber(out[i], word);
        if (read == Words::Number::End) {
            failure = Where(words) + "the file ends inside the numbers after \"" + keyword + "\".";
            return false;
        }
        if (read == Words::Number::NotNumber) {
            failure = Where(words) + Shown(word) + " after \"" + keyword + "\" is no number.";
            return false;
        }
    }
    return true;
}

// How a walk over a text file, or a part of it, ended. Stopped: the one
// walked for told it to stop (a comparison that found a difference).
enum class Step { Done, Declined, Failed, Stopped };

// A facet as the file holds it: its normal and its three corners.
struct FacetNumbers {
    float normal[3];
    float corners[9];
};

// One facet after its "facet" keyword: "normal" and three numbers, "outer
// loop", three vertices, "endloop", "endfacet" (the loop's keywords may be
// left out, as the library allows).
Step ReadFacet(Words& words, FacetNumbers& out, std::size_t facet, std::string& failure) {
    const auto endsInside = [&]() {
        failure = Where(words) + "the file ends inside facet " + std::to_string(facet) + ".";
        return Step::Failed;
    };
    std::string_view word = words.Next();
    if (word.empty())
        return endsInside();
    if (word != "normal")
        return Step::Declined;
    if (!ReadVector(words, "normal", out.normal, failure))
        return Step::Failed;
    word = words.Next();
    if (word == "outer") {
        if (words.Next() != "loop")
            return Step::Declined;
        word = words.Next();
    }
    int vertices = 0;
    while (word == "vertex") {
        if (vertices == 3)
            return Step::Declined;  // the library keeps three of them
        if (!ReadVector(words, "vertex", out.corners + 3 * vertices, failure))
            return Step::Failed;
        ++vertices;
        word = words.Next();
    }
    if (word == "endloop")
        word = words.Next();
    if (word.empty())
        return endsInside();
    if (word != "endfacet")
        return Step::Declined;
    if (vertices != 3) {
        failure = Where(words) + "facet " + std::to_string(facet) + " has " +
                  std::to_string(vertices) + (vertices == 1 ? " vertex" : " vertices") +
                  "; a facet has 3.";
        return Step::Failed;
    }
    return Step::Done;
}

// The text grammar, walked once for the reader, which makes a scene of
// it, and for the comparison, which compares each facet where it stands:
// both see the same solids and facets, and a file one declines or fails
// the other does too. `visitor` is told of each solid
// (`bool Solid(std::string_view name)`), each of its facets
// (`bool Facet(const FacetNumbers&)`) and its end (`void EndSolid()`); a false
// from it stops the walk.
template <class Visitor>
Step WalkText(const ReadSource& source, Visitor& visitor, std::string& failure) {
    const std::string_view text = source.bytes;
    Words words(text);
    std::size_t facet = 0;
    while (true) {
        std::string_view word = words.Next();
        if (word.empty())
            break;
        // "solidname" is read as the library reads it, as "solid" "name".
        if (word.substr(0, 5) != "solid")
            return Step::Declined;
        // The name is the first word after "solid" on its line; the rest
        // of the line is skipped, but for a facet that starts on it.
        if (!visitor.Solid(word.size() > 5 ? word.substr(5) : words.FirstWordOfThisLine()))
            return Step::Stopped;
        const std::size_t solidLine = words.Line();
        const std::size_t solidStart = facet;
        bool ended = false;
        while (true) {
            word = words.Next();
            if (word.empty())
                break;  // the library takes a missing "endsolid"
            if (word == "endsolid") {
                if (!words.SkipNameAndRestOfLine())
                    return Step::Declined;
                ended = true;
                break;
            }
            if (word != "facet") {
                if (words.Line() == solidLine)
                    continue;
                return Step::Declined;
            }
            ++facet;
            FacetNumbers read;
            const Step step = ReadFacet(words, read, facet, failure);
            if (step != Step::Done)
                return step;
            if (!visitor.Facet(read))
                return Step::Stopped;
            if (facet % kReleaseTriangles == 0)
                source.Release(static_cast<std::size_t>(words.At() - text.data()));
        }
        const std::uint64_t solidFacets = facet - solidStart;
        if (solidFacets == 0)
            return Step::Declined;  // the library refuses an empty solid
        if (solidFacets * 3 > std::numeric_limits<std::uint32_t>::max()) {
            failure = Where(words) + "the solid has more vertices than a mesh can index.";
            return Step::Failed;
        }
        visitor.EndSolid();
        if (!ended)
            break;
        if (words.OnlyPaddingLeft())
            break;
    }
    return Step::Done;
}

// Makes a scene of the solids walked: a mesh of each, with the facet's
// normal on each of its corners.
class TextScene {
  public:
    explicit TextScene(std::size_t textSize)
        // An estimate of the facets, from a short usual facet text (our
        // writer's take 150 to 200 bytes), so that the arrays rarely grow;
        // they grow as needed past it.
        : reserveFacets_(textSize / kUsualFacetBytes), scene_(SceneWithMaterial("")) {}

    bool Solid(std::string_view name) {
        mesh_ = CompactMesh();
        mesh_.positions.reserve(reserveFacets_ * 9);
        mesh_.normals.reserve(reserveFacets_ * 9);
        reserveFacets_ = 0;
        mesh_.name = std::string(name);
        unnamedSolid_ = unnamedSolid_ || name.empty();
        return true;
    }
    bool Facet(const FacetNumbers& facet) {
        mesh_.positions.insert(mesh_.positions.end(), facet.corners, facet.corners + 9);
        for (int i = 0; i < 3; ++i)
            mesh_.normals.insert(mesh_.normals.end(), facet.normal, facet.normal + 3);
        return true;
    }
    void EndSolid() {
        IndexCorners(mesh_);
        AddMeshNode(scene_, std::move(mesh_));
    }
    CompactScene Scene() && {
        if (unnamedSolid_)
            scene_.nodes[0].name = kTextRootName;
        return std::move(scene_);
    }

  private:
    static constexpr std::size_t kUsualFacetBytes = 160;
    std::size_t reserveFacets_;
    CompactScene scene_;
    CompactMesh mesh_;
    bool unnamedSolid_ = false;
};

Result ReadText(const ReadSource& source) {
    TextScene scene(source.bytes.size());
    std::string failure;
    switch (WalkText(source, scene, failure)) {
        case Step::Done:
            return std::optional<CompactScene>(std::move(scene).Scene());
        case Step::Failed:
            return Fail(failure);
        case Step::Declined:
        case Step::Stopped:
            break;
    }
    return Declined();
}

// ---- comparison ----

// Whether a scene's mesh is what a read of an STL file can make: one
// triangle mesh placed once by nodes that do not move it.
bool ComparableScene(const CompactScene& scene) {
    return PlacedOnceAsItIs(scene) && scene.meshes[0].faceSizes.empty() &&
           scene.meshes[0].cornersPerFace == 3 && scene.meshes[0].indices.size() % 3 == 0;
}

// The file's triangles, in order, compared with the mesh's faces: each
// corner, bit for bit, is the position of the vertex the face names, and
// at the end every vertex of the mesh is a corner (STL keeps no other).
// The facet normals are not compared: STL's writer makes them of the
// corners, and a save's comparison looks at the geometry alone.
class TriangleComparison {
  public:
    explicit TriangleComparison(const CompactMesh& mesh)
        : mesh_(mesh), cornered_(mesh.VertexCount(), false) {}

    // Whether the file's next triangle, of its corners in order, is the
    // mesh's next face; false too when the mesh has no face left.
    bool Next(const float (&corners)[9]) {
        if (mesh_.indices.size() - compared_ < 3)
            return false;
        for (std::size_t c = 0; c < 3; ++c) {
            const std::uint32_t vertex = mesh_.indices[compared_ + c];
            if (vertex >= cornered_.size() ||
                std::memcmp(corners + 3 * c, mesh_.positions.data() + std::size_t(vertex) * 3,
                            3 * sizeof(float)) != 0) {
                return false;
            }
            cornered_[vertex] = true;
        }
        compared_ += 3;
        return true;
    }
    // Whether the file's triangles were all the mesh's faces and corners.
    bool WholeMesh() const {
        return compared_ == mesh_.indices.size() &&
               std::find(cornered_.begin(), cornered_.end(), false) == cornered_.end();
    }

  private:
    const CompactMesh& mesh_;
    std::vector<bool> cornered_;
    std::size_t compared_ = 0;  // the corners of the faces compared so far
};

// Compares the solids walked with one mesh: a file of more solids reads as
// more meshes. Names are not compared, as a save's comparison does not
// compare them: our writer names its one solid "scene", whatever the
// document's mesh is named.
class TextComparison {
  public:
    explicit TextComparison(const CompactMesh& mesh) : triangles_(mesh) {}

    bool Solid(std::string_view) {
        solids_ += 1;
        return solids_ == 1;
    }
    bool Facet(const FacetNumbers& facet) { return triangles_.Next(facet.corners); }
    void EndSolid() {}
    bool WholeMesh() const { return triangles_.WholeMesh(); }

  private:
    TriangleComparison triangles_;
    int solids_ = 0;
};

bool TextHoldsExactly(const ReadSource& source, const CompactMesh& mesh) {
    TextComparison comparison(mesh);
    std::string failure;
    return WalkText(source, comparison, failure) == Step::Done && comparison.WholeMesh();
}

bool BinaryHoldsExactly(const ReadSource& source, const CompactMesh& mesh) {
    const std::string_view bytes = source.bytes;
    if (!BinarySizeMatches(bytes))
        return false;  // ReadBinary fails it
    const std::uint64_t triangles = LittleEndian32(bytes.data() + kHeaderSize);
    CompactMaterial unused;
    if (triangles == 0 || triangles * 3 > std::numeric_limits<std::uint32_t>::max() ||
        !ReadHeaderColour(bytes.substr(0, kHeaderSize), unused) ||
        mesh.indices.size() != triangles * 3) {
        return false;
    }
    TriangleComparison comparison(mesh);
    const char* triangle = bytes.data() + kBinaryPrefix;
    for (std::uint64_t t = 0; t < triangles; ++t, triangle += kTriangleSize) {
        if (ColouredTriangle(triangle))
            return false;
        float corners[9];
        LittleEndianFloats(triangle + 12, 9, corners);
        if (!comparison.Next(corners))
            return false;
        if ((t + 1) % kReleaseTriangles == 0)
            source.Release(static_cast<std::size_t>(triangle + kTriangleSize - bytes.data()));
    }
    return comparison.WholeMesh();
}

// Whether ReadStl reads the bytes as text.
bool IsText(std::string_view bytes) {
    return bytes.substr(0, 5) == "solid" && !BinarySizeMatches(bytes);
}

}  // namespace

Result ReadStl(const ReadSource& source) {
    return IsText(source.bytes) ? ReadText(source) : ReadBinary(source);
}

bool StlHoldsExactly(const ReadSource& source, const CompactScene& expected) {
    if (!ComparableScene(expected))
        return false;
    const CompactMesh& mesh = expected.meshes[0];
    return IsText(source.bytes) ? TextHoldsExactly(source, mesh) : BinaryHoldsExactly(source, mesh);
}

}  // namespace TavoHost
