#include "ObjReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MappedFile.h"
#include "MtlReader.h"
#include "ObjLines.h"

namespace TavoHost {
namespace {

constexpr std::uint32_t kNoMaterial = std::numeric_limits<std::uint32_t>::max();
constexpr std::int32_t kNone = -1;
// The library's most vertices in a mesh.
constexpr std::uint64_t kMostMeshVertices = 0x7fffffff;
constexpr std::uint32_t kNoVertex = std::numeric_limits<std::uint32_t>::max();
// The vertices of one position looked at one by one before the position's
// vertices go to a map: a file that gives one position many texture
// coordinates or normals must not make the reading quadratic.
constexpr std::uint32_t kLongestChain = 32;
// The library refuses smaller files as too small to be a model.
constexpr std::size_t kSmallestFile = 16;

enum class FaceKind : std::uint8_t { Polygon, Line, Point };

// The sizes and kinds of a mesh's faces, each kept as the first face's
// alone until a face differs from it: most meshes have faces of one size
// and kind, and a large one would hold an array of them for nothing.
class ParsedFaces {
  public:
    void Add(std::uint32_t size, FaceKind kind) {
        if (count_ == 0) {
            firstSize_ = size;
            firstKind_ = kind;
        }
        if (sizes_.empty() && size != firstSize_)
            sizes_.assign(count_, firstSize_);
        if (!sizes_.empty())
            sizes_.push_back(size);
        if (kinds_.empty() && kind != firstKind_)
            kinds_.assign(count_, firstKind_);
        if (!kinds_.empty())
            kinds_.push_back(kind);
        ++count_;
    }
    std::size_t Count() const { return count_; }
    std::uint32_t Size(std::size_t face) const {
        return sizes_.empty() ? firstSize_ : sizes_[face];
    }
    FaceKind Kind(std::size_t face) const { return kinds_.empty() ? firstKind_ : kinds_[face]; }
    // All of one size: that size; 0 when they differ.
    std::uint32_t OneSize() const { return sizes_.empty() ? firstSize_ : 0; }
    bool AnyOf(FaceKind kind) const {
        return kinds_.empty() ? count_ != 0 && firstKind_ == kind
                              : std::find(kinds_.begin(), kinds_.end(), kind) != kinds_.end();
    }
    // The sizes of every face, once they differ.
    ArrayVector<std::uint32_t> TakeSizes() { return std::move(sizes_); }
    void Release() { *this = ParsedFaces(); }

  private:
    std::size_t count_ = 0;
    std::uint32_t firstSize_ = 0;
    FaceKind firstKind_ = FaceKind::Polygon;
    ArrayVector<std::uint32_t> sizes_;  // empty while every face has firstSize_
    std::vector<FaceKind> kinds_;       // empty while every face is of firstKind_
};

// A mesh's vertices as parsed, three file indices each (position, texture
// coordinate, normal; kNone for none), in blocks of at most 3 MiB: only the
// last block moves as the store grows (a large moved array is briefly in
// memory twice), and the blocks can be freed one by one once read for the
// last time.
class ParsedVertices {
  public:
    std::size_t Count() const { return count_; }
    const std::int32_t* At(std::size_t vertex) const {
        return blocks_[vertex >> kShift].data() + (vertex & kMask) * 3;
    }
    // A block grows as a vector does up to its size, so that a small mesh
    // takes little.
    void Add(const std::int32_t corner[3]) {
        if ((count_ & kMask) == 0)
            blocks_.emplace_back();
        blocks_.back().insert(blocks_.back().end(), corner, corner + 3);
        ++count_;
    }
    // Frees the blocks whose vertices all come before `vertex`, none of
    // which is read again.
    void ReleaseBefore(std::size_t vertex) {
        for (; released_ < (vertex >> kShift); ++released_)
            ArrayVector<std::int32_t>().swap(blocks_[released_]);
    }
    void Release() {
        std::vector<ArrayVector<std::int32_t>>().swap(blocks_);
        count_ = 0;
        released_ = 0;
    }

  private:
    static constexpr std::size_t kShift = 18;  // 3 MiB a block
    static constexpr std::size_t kMask = (std::size_t(1) << kShift) - 1;
    std::vector<ArrayVector<std::int32_t>> blocks_;
    std::size_t count_ = 0;
    std::size_t released_ = 0;  // the blocks before it are freed
};

// A mesh as the library collects it while it reads: its faces' corners name
// its vertices, which name the file's values, copied once per vertex at the
// end.
struct ParsedMesh {
    std::string name;
    std::uint32_t material = kNoMaterial;
    ParsedVertices vertices;
    ArrayVector<std::uint32_t> corners;  // the vertex of each corner
    ParsedFaces faces;
    bool hasNormals = false;
    bool hasUvs = false;
    // The library's vertices: a vertex per corner, and a second one inside
    // each line. Ours, one per distinct corner, are never more.
    std::uint64_t libraryVertices = 0;
};

struct ParsedObject {
    std::string name;
    std::vector<std::uint32_t> meshes;
};

// A mesh's vertices, one per distinct corner: the same position, texture
// coordinate and normal as the file numbers them (equal values under other
// numbers stay apart), in the order of their first corner, made as the
// faces are read so that a corner keeps only its vertex's number. Each
// position leads to the first vertex made of it and a chain to its further
// ones; the positions' slots are made once for the file and stamped per
// mesh, so that a mesh costs its corners, not the file's positions. A mesh
// gets no faces once the next one is made, so one mesh at a time is open.
class DistinctCorners {
  public:
    // Starts the next mesh of a file of `positions` positions so far (a
    // face may name one the file gives later).
    void Start(std::size_t positions) {
        // Made at once, not grown face by face: a grown array is briefly in
        // memory twice.
        if (slots_.size() < positions)
            slots_.resize(positions);
        if (++generation_ == kGenerations) {
            for (Slot& slot : slots_)
                slot.generation = 0;
            generation_ = 1;
        }
        next_.clear();
        crowded_.clear();
    }

    // The vertex of `corner` (a position, texture coordinate and normal
    // index, or kNone) among the open mesh's `vertices`, three indices each,
    // added to them when it is the first of its kind.
    std::uint32_t VertexOf(const std::int32_t corner[3], ParsedVertices& vertices) {
        const auto position = static_cast<std::size_t>(corner[0]);
        // A face may name a position the file gives later.
        if (position >= slots_.size())
            slots_.resize(position + 1);
        Slot& slot = slots_[position];
        if (slot.generation != generation_) {
            slot = Slot(generation_, Add(corner, vertices));
            return slot.first;
        }
        if (slot.crowded) {
            const auto [at, added] =
                crowded_.try_emplace(Key{corner[0], corner[1], corner[2]}, Count(vertices));
            if (added)
                Add(corner, vertices);
            return at->second;
        }
        std::uint32_t vertex = slot.first;
        std::uint32_t length = 1;
        for (;;) {
            const std::int32_t* other = vertices.At(vertex);
            if (other[1] == corner[1] && other[2] == corner[2])
                return vertex;
            const std::uint32_t after = NextOf(vertex);
            if (after == kNoVertex)
                break;
            vertex = after;
            ++length;
        }
        const std::uint32_t made = Add(corner, vertices);
        SetNext(vertex, made);
        if (length >= kLongestChain) {
            slot.crowded = 1;
            for (std::uint32_t v = slot.first; v != kNoVertex; v = NextOf(v)) {
                const std::int32_t* other = vertices.At(v);
                crowded_.emplace(Key{other[0], other[1], other[2]}, v);
            }
        }
        return made;
    }

    // Frees what only the reading of faces needs (an assignment of {}
    // would keep the memory).
    void Release() {
        std::vector<Slot>().swap(slots_);
        std::vector<std::uint32_t>().swap(next_);
        decltype(crowded_)().swap(crowded_);
    }

  private:
    // Generations fit 31 bits, beside the crowded bit: one slot per position
    // of the file takes two words.
    static constexpr std::uint32_t kGenerations = std::uint32_t(1) << 31;
    struct Slot {
        Slot() : generation(0), crowded(0) {}
        Slot(std::uint32_t mesh, std::uint32_t vertex)
            : first(vertex), generation(mesh), crowded(0) {}
        std::uint32_t first = kNoVertex;
        std::uint32_t generation : 31;  // the mesh the slot belongs to; 0 for none
        std::uint32_t crowded : 1;      // its vertices are in `crowded_`
    };
    static_assert(sizeof(Slot) == 8, "two words a position");
    struct Key {
        std::int32_t position, uv, normal;
        bool operator==(const Key& other) const {
            return position == other.position && uv == other.uv && normal == other.normal;
        }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ull;
            std::uint64_t h = std::uint32_t(key.position);
            h = (h * kOdd) ^ std::uint32_t(key.uv);
            h = (h * kOdd) ^ std::uint32_t(key.normal);
            h *= kOdd;
            return static_cast<std::size_t>(h ^ (h >> 32));
        }
    };

    static std::uint32_t Count(const ParsedVertices& vertices) {
        return static_cast<std::uint32_t>(vertices.Count());
    }
    std::uint32_t Add(const std::int32_t corner[3], ParsedVertices& vertices) {
        vertices.Add(corner);
        return Count(vertices) - 1;
    }
    // The vertex after `vertex` in its position's chain, or kNoVertex. Only
    // the vertices up to the last one with a next one are in `next_`: a
    // file whose positions have one vertex each, as most have, needs none.
    std::uint32_t NextOf(std::uint32_t vertex) const {
        return vertex < next_.size() ? next_[vertex] : kNoVertex;
    }
    void SetNext(std::uint32_t vertex, std::uint32_t next) {
        if (vertex >= next_.size())
            next_.resize(std::size_t(vertex) + 1, kNoVertex);
        next_[vertex] = next;
    }

    std::vector<Slot> slots_;  // per position of the file
    std::uint32_t generation_ = 0;
    std::vector<std::uint32_t> next_;  // per vertex: the position's next one, if any
    // The vertices of positions with more than kLongestChain of them.
    std::unordered_map<Key, std::uint32_t, KeyHash> crowded_;
};

// The reason a file is left to the library or cannot be read.
struct Stop {
    bool declined = false;
    std::string failure;  // empty when declined
};

class ObjParser {
  public:
    explicit ObjParser(const ReadSource& source) : source_(source), lines_(source.bytes) {}

    Expected<std::optional<CompactScene>> Read();

  private:
    bool Statement(std::string_view line);
    bool Vertex(std::string_view rest);
    bool TextureCoordinate(std::string_view rest);
    bool Normal(std::string_view rest);
    bool Face(std::string_view rest, FaceKind kind);
    bool Corner(std::string_view word, FaceKind kind, std::int32_t corner[3]);
    bool Index(std::string_view digits, std::size_t count, const char* what, bool required,
               std::int32_t& index);
    bool UseMaterial(std::string_view rest);
    bool MaterialLibrary(std::string_view rest);
    bool Object(std::string_view rest);
    bool Group(std::string_view rest);
    bool CreateObject(const std::string& name);
    bool CreateMesh(const std::string& name);

    Expected<std::optional<CompactScene>> Build();
    bool BuildMesh(ParsedMesh& parsed, CompactMesh& mesh);
    CompactScene PointCloud();

    bool Decline() {
        stop_.declined = true;
        return false;
    }
    bool Fail(const std::string& text) {
        stop_.failure = "line " + std::to_string(lines_.Number()) + ": " + text;
        return false;
    }

    const ReadSource& source_;
    ObjLines lines_;
    Stop stop_;

    ArrayVector<float> positions_;
    ArrayVector<float> colours_;  // r g b per position, or none
    ArrayVector<float> uvs_;
    ArrayVector<float> normals_;

    ObjMaterials materials_;
    std::vector<ParsedMesh> meshes_;
    std::vector<ParsedObject> objects_;
    std::int64_t currentObject_ = -1;
    std::int64_t currentMesh_ = -1;
    std::optional<std::uint32_t> currentMaterial_;
    std::string activeGroup_;
    DistinctCorners distinct_;
    std::int64_t distinctMesh_ = -1;  // the mesh `distinct_` numbers the vertices of
    // Set once a face names a position beyond what the file's bytes can
    // hold: the file fails at its end, and faces need no vertices.
    bool beyondFile_ = false;

    // The largest position a face named before the file gave it, checked
    // against the file's count at its end, as the library does.
    std::uint64_t largestAhead_ = 0;
    std::size_t largestAheadLine_ = 0;
};

std::string Plural(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Every word of `rest` as a number, at most `most`; the count, or -1 when a
// word is none (the library reads such words in its own way).
int Numbers(std::string_view rest, float* values, int most) {
    int count = 0;
    for (;;) {
        const std::string_view word = NextObjWord(rest);
        if (word.empty())
            return count;
        const std::optional<float> value = ObjNumber(word);
        if (!value)
            return -1;
        if (count < most)
            values[count] = *value;
        ++count;
    }
}

bool StartsWithByteOrderMark(std::string_view bytes) {
    return bytes.substr(0, 3) == "\xEF\xBB\xBF" || bytes.substr(0, 2) == "\xFE\xFF" ||
           bytes.substr(0, 2) == "\xFF\xFE";
}

// The arrays of the file's values reserved from a count of the lines that
// start them, so that they do not grow and copy: each such line takes at
// least two bytes, so the count never exceeds what the file can hold. The
// pages counted are dropped behind it, as the reading pass drops them, or
// the whole file would be in memory at once before the reading starts.
void ReserveValues(const ReadSource& source, ArrayVector<float>& positions, ArrayVector<float>& uvs,
                   ArrayVector<float>& normals) {
    constexpr std::size_t kReleaseBytes = std::size_t(4) << 20;
    const std::string_view bytes = source.bytes;
    std::size_t counts[3] = {0, 0, 0};
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    const char* released = at;
    while (end - at >= 2) {
        if (static_cast<std::size_t>(at - released) >= kReleaseBytes) {
            source.Release(static_cast<std::size_t>(at - bytes.data()));
            released = at;
        }
        if (at[0] == 'v') {
            const char next = at[1];
            if (next == ' ' || next == '\t')
                ++counts[0];
            if (next == 't')
                ++counts[1];
            if (next == 'n')
                ++counts[2];
        }
        const void* lineEnd = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        if (lineEnd == nullptr)
            break;
        at = static_cast<const char*>(lineEnd) + 1;
    }
    positions.reserve(counts[0] * 3);
    uvs.reserve(counts[1] * 2);
    normals.reserve(counts[2] * 3);
    source.Release(0);  // the reading pass starts at the front again
}

Expected<std::optional<CompactScene>> ObjParser::Read() {
    if (source_.bytes.size() < kSmallestFile || StartsWithByteOrderMark(source_.bytes)) {
        return std::optional<CompactScene>();
    }
    ReserveValues(source_, positions_, uvs_, normals_);
    // Lines between two releases of the bytes read: a few MB.
    constexpr std::size_t kReleaseLines = std::size_t(1) << 16;
    std::size_t sinceRelease = 0;
    while (const std::optional<std::string_view> line = lines_.Next()) {
        if (lines_.Declined() || !Statement(*line)) {
            if (lines_.Declined() || stop_.declined)
                return std::optional<CompactScene>();
            return Failure{stop_.failure + "."};
        }
        if (++sinceRelease == kReleaseLines) {
            source_.Release(lines_.Position());
            sinceRelease = 0;
        }
    }
    distinct_.Release();
    // A file with `beyondFile_` fails here.
    if (largestAhead_ > positions_.size() / 3) {
        return Failure{"line " + std::to_string(largestAheadLine_) + ": a face names vertex " +
                       std::to_string(largestAhead_) + ", but the file has " +
                       std::to_string(positions_.size() / 3) + "."};
    }
    return Build();
}

bool ObjParser::Statement(std::string_view line) {
    if (line.empty() || line.front() == '#')
        return true;
    // The library skips a line that starts with a blank; we take it only
    // when it is blank.
    if (IsObjBlank(line.front()))
        return TrimObjBlanks(line).empty() || Decline();
    std::string_view rest = line;
    const std::string_view keyword = NextObjWord(rest);
    if (keyword == "v")
        return Vertex(rest);
    if (keyword == "vt")
        return TextureCoordinate(rest);
    if (keyword == "vn")
        return Normal(rest);
    if (keyword == "f")
        return Face(rest, FaceKind::Polygon);
    if (keyword == "l")
        return Face(rest, FaceKind::Line);
    if (keyword == "p")
        return Face(rest, FaceKind::Point);
    if (keyword == "o")
        return Object(rest);
    if (keyword == "g")
        return Group(rest);
    if (keyword == "usemtl")
        return UseMaterial(rest);
    if (keyword == "mtllib")
        return MaterialLibrary(rest);
    if (keyword == "s")
        return true;  // smoothing groups: the library skips them
    return Decline();
}

bool ObjParser::Vertex(std::string_view rest) {
    float values[6];
    const int count = Numbers(rest, values, 6);
    if (count == 3) {
        positions_.insert(positions_.end(), values, values + 3);
    } else if (count == 4) {
        const float w = values[3];
        if (w == 0)
            return Fail("the vertex has the weight 0");
        positions_.insert(positions_.end(), {values[0] / w, values[1] / w, values[2] / w});
    } else if (count == 6) {
        // The library numbers colours apart from positions: a vertex before
        // without one would shift them.
        if (colours_.size() != positions_.size())
            return Decline();
        positions_.insert(positions_.end(), values, values + 3);
        colours_.insert(colours_.end(), values + 3, values + 6);
    } else {
        return Decline();  // the library skips such a vertex
    }
    return true;
}

bool ObjParser::TextureCoordinate(std::string_view rest) {
    float values[3];
    const int count = Numbers(rest, values, 3);
    if (count < 0 || count == 3)
        return Decline();  // a third component has no place
    if (count != 2) {
        return Fail("a texture coordinate has " + Plural(count, "number", "numbers") +
                    "; OBJ takes 2 or 3");
    }
    // As the library does, a non-finite coordinate becomes 0.
    for (int i = 0; i < 2; ++i) {
        if (!(values[i] - values[i] == 0))
            values[i] = 0;
    }
    uvs_.insert(uvs_.end(), values, values + 2);
    return true;
}

bool ObjParser::Normal(std::string_view rest) {
    float values[3];
    if (Numbers(rest, values, 3) != 3)
        return Decline();
    normals_.insert(normals_.end(), values, values + 3);
    return true;
}

bool ObjParser::Index(std::string_view digits, std::size_t count, const char* what, bool required,
                      std::int32_t& index) {
    bool negative = false;
    if (!digits.empty() && digits.front() == '-') {
        negative = true;
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.size() > 10)
        return Decline();
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return Decline();
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        return Decline();
    }
    if (value == 0)
        return Fail(std::string("a face names ") + what + " 0; OBJ counts from 1");
    if (!negative) {
        index = static_cast<std::int32_t>(value - 1);
        if (required && value > count && value > largestAhead_) {
            largestAhead_ = value;
            largestAheadLine_ = lines_.Number();
        }
        return true;
    }
    if (value > count) {
        if (!required)
            return Decline();  // the library drops them all
        return Fail(std::string("a face names ") + what + " -" + std::to_string(value) +
                    ", but there " + (count == 1 ? "is " : "are ") + std::to_string(count) +
                    " before it");
    }
    index = static_cast<std::int32_t>(count - value);
    return true;
}

bool ObjParser::Corner(std::string_view word, FaceKind kind, std::int32_t corner[3]) {
    corner[0] = corner[1] = corner[2] = kNone;
    const std::size_t first = word.find('/');
    if (!Index(word.substr(0, first), positions_.size() / 3, "vertex", true, corner[0])) {
        return false;
    }
    if (first == std::string_view::npos)
        return true;
    if (kind == FaceKind::Point)
        return Decline();  // the library warns
    const std::size_t second = word.find('/', first + 1);
    const std::string_view uv = word.substr(first + 1, second - first - 1);
    if (second == std::string_view::npos || !uv.empty()) {
        // A texture coordinate before any: the library would take it for a
        // normal when the file has normals.
        if (uvs_.empty())
            return Decline();
        if (!Index(uv, uvs_.size() / 2, "texture coordinate", false, corner[1]))
            return false;
    }
    if (second == std::string_view::npos)
        return true;
    const std::string_view normal = word.substr(second + 1);
    if (normal.find('/') != std::string_view::npos)
        return Decline();
    return Index(normal, normals_.size() / 3, "normal", false, corner[2]);
}

bool ObjParser::Face(std::string_view rest, FaceKind kind) {
    if (currentObject_ < 0 && !CreateObject("defaultobject"))
        return false;
    ParsedMesh& mesh = meshes_[static_cast<std::size_t>(currentMesh_)];
    if (distinctMesh_ != currentMesh_) {
        distinct_.Start(positions_.size() / 3);
        distinctMesh_ = currentMesh_;
    }
    // The most positions the file's bytes can hold: a position's statement
    // takes at least 7 of them and its line's end one more.
    const std::size_t mostPositions = source_.bytes.size() / 8 + 1;
    std::uint32_t size = 0;
    bool uvs = false;
    bool normals = false;
    // A face that stops the reading leaves the vertices its corners made:
    // nothing reads them.
    for (;;) {
        const std::string_view word = NextObjWord(rest);
        if (word.empty())
            break;
        std::int32_t corner[3];
        if (!Corner(word, kind, corner))
            return false;
        // The library pairs a face's corners with its coordinates by their
        // order among those that have one: all or none must have one.
        if (size != 0 && (uvs != (corner[1] != kNone) || normals != (corner[2] != kNone)))
            return Decline();
        uvs = corner[1] != kNone;
        normals = corner[2] != kNone;
        if (static_cast<std::size_t>(corner[0]) >= mostPositions)
            beyondFile_ = true;
        if (!beyondFile_)
            mesh.corners.push_back(distinct_.VertexOf(corner, mesh.vertices));
        ++size;
    }
    const std::uint32_t fewest = kind == FaceKind::Polygon ? 3 : kind == FaceKind::Line ? 2 : 1;
    if (size < fewest)
        return Decline();  // the library warns, or fails in its own words
    mesh.faces.Add(size, kind);
    mesh.hasUvs = mesh.hasUvs || uvs;
    mesh.hasNormals = mesh.hasNormals || normals;
    mesh.libraryVertices += kind == FaceKind::Line ? 2 * std::uint64_t(size) - 2 : size;
    // The library's count, not ours: it would hold a vertex per corner, and
    // a mesh beyond its limit is a file it reads in its own way.
    if (mesh.libraryVertices > kMostMeshVertices)
        return Decline();
    return true;
}

bool ObjParser::CreateMesh(const std::string& name) {
    // The library leaves a mesh made before any object out, with an error.
    if (currentObject_ < 0)
        return Decline();
    meshes_.emplace_back();
    meshes_.back().name = name;
    currentMesh_ = static_cast<std::int64_t>(meshes_.size() - 1);
    objects_[static_cast<std::size_t>(currentObject_)].meshes.push_back(
        static_cast<std::uint32_t>(currentMesh_));
    return true;
}

bool ObjParser::CreateObject(const std::string& name) {
    objects_.push_back(ParsedObject{name, {}});
    currentObject_ = static_cast<std::int64_t>(objects_.size() - 1);
    if (!CreateMesh(name))
        return false;
    if (currentMaterial_)
        meshes_.back().material = *currentMaterial_;
    return true;
}

bool ObjParser::Object(std::string_view rest) {
    const std::string_view name = NextObjWord(rest);
    // The library takes the first word; we decline names of more words.
    if (name.empty() || !TrimObjBlanks(rest).empty())
        return Decline();
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i].name == name) {
            // The library goes back to the object, and goes on with the
            // mesh it had.
            currentObject_ = static_cast<std::int64_t>(i);
            return true;
        }
    }
    return CreateObject(std::string(name));
}

bool ObjParser::Group(std::string_view rest) {
    const std::string_view name = NextObjWord(rest);
    // The library takes the rest of the line; we decline names of more
    // words and trailing blanks.
    if (name.empty() || !rest.empty())
        return Decline();
    if (name == activeGroup_)
        return true;
    activeGroup_ = std::string(name);
    return CreateObject(activeGroup_);
}

bool ObjParser::UseMaterial(std::string_view rest) {
    const std::string name(TrimObjBlanks(rest));
    if (name.empty())
        return Decline();
    // The library skips a statement of the material it has.
    if (currentMaterial_ && materials_[*currentMaterial_].name == name)
        return true;
    const std::optional<std::uint32_t> material = materials_.Find(name);
    if (!material)
        return Decline();  // the library warns and makes one
    currentMaterial_ = material;
    if (currentMesh_ < 0)
        return Decline();  // the library warns
    ParsedMesh* mesh = &meshes_[static_cast<std::size_t>(currentMesh_)];
    if (mesh->material != kNoMaterial && mesh->material != *material && mesh->faces.Count() != 0) {
        if (!CreateMesh(name))
            return false;
        mesh = &meshes_.back();
    }
    mesh->material = *material;
    return true;
}

bool ObjParser::MaterialLibrary(std::string_view rest) {
    const std::string_view name = NextObjWord(rest);
    // The library takes the rest of the line as the name; we decline names
    // with blanks, files we cannot look up, names that leave the folder,
    // missing files (the library warns and tries another), and any
    // statement of the library we do not read.
    if (name.empty() || !rest.empty() || source_.folder.empty() || !StaysInFolder(name)) {
        return Decline();
    }
    Expected<MappedFile> file = MappedFile::Open(source_.folder / std::string(name));
    if (!file)
        return Decline();
    const MtlOutcome outcome = ReadMtl(file->Bytes(), materials_, source_.geometryOnly);
    if (outcome.declined)
        return Decline();
    if (outcome.lastAdded && currentMesh_ >= 0) {
        meshes_[static_cast<std::size_t>(currentMesh_)].material = *outcome.lastAdded;
    }
    if (outcome.lastNamed)
        currentMaterial_ = outcome.lastNamed;
    return true;
}

// Whether the vertices (three file indices each) name, by their index at
// `slot`, each of `count` values at most once; `unnamed` gets the others.
bool NamesAtMostOnce(const ParsedVertices& vertices, std::size_t slot, std::size_t count,
                     std::vector<std::uint32_t>& unnamed) {
    if (vertices.Count() > count)
        return false;
    std::vector<bool> named(count, false);
    for (std::size_t v = 0; v < vertices.Count(); ++v) {
        const std::int32_t index = vertices.At(v)[slot];
        if (index < 0 || static_cast<std::size_t>(index) >= count || named[index])
            return false;
        named[index] = true;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!named[i])
            unnamed.push_back(static_cast<std::uint32_t>(i));
    }
    return true;
}

// Reorders `values`, `width` floats an item, so that item v holds what the
// item the vertex v names at `slot` held, where they lie, and keeps as many
// items as there are vertices. The vertices must name each item at most
// once; the `unnamed` items go after them, which makes the order one of all
// the items, and each of its cycles is followed once, its first item kept
// aside.
void ReorderInPlace(ArrayVector<float>& values, std::size_t width, const ParsedVertices& vertices,
                    std::size_t slot, const std::vector<std::uint32_t>& unnamed) {
    const std::size_t count = values.size() / width;
    const std::size_t named = vertices.Count();
    const auto source = [&](std::size_t at) {
        return at < named ? static_cast<std::size_t>(vertices.At(at)[slot])
                          : std::size_t(unnamed[at - named]);
    };
    std::vector<bool> placed(count, false);
    float kept[3];
    for (std::size_t start = 0; start < count; ++start) {
        if (placed[start])
            continue;
        std::copy_n(&values[start * width], width, kept);
        for (std::size_t at = start;;) {
            placed[at] = true;
            const std::size_t from = source(at);
            if (from == start) {
                std::copy_n(kept, width, &values[at * width]);
                break;
            }
            std::copy_n(&values[from * width], width, &values[at * width]);
            at = from;
        }
    }
    values.resize(named * width);
}

// The faces of a mesh whose faces are as the file gives them: its corners
// and sizes as they were parsed.
void TakeParsedFaces(ParsedMesh& parsed, CompactMesh& mesh) {
    mesh.indices = std::move(parsed.corners);
    if (const std::uint32_t size = parsed.faces.OneSize())
        mesh.cornersPerFace = size;
    else
        mesh.faceSizes = parsed.faces.TakeSizes();
}

// The faces as the library makes them: a polygon whole, a line in segments,
// a point statement in points.
void MakeLibraryFaces(ParsedMesh& parsed, bool lines, CompactMesh& mesh) {
    std::size_t corner = 0;
    bool uniform = true;
    std::uint32_t firstSize = 0;
    ArrayVector<std::uint32_t> sizes;
    const auto addFace = [&](std::uint32_t size) {
        if (firstSize == 0)
            firstSize = size;
        uniform = uniform && size == firstSize;
        sizes.push_back(size);
    };
    for (std::size_t f = 0; f < parsed.faces.Count(); ++f) {
        const std::uint32_t size = parsed.faces.Size(f);
        const std::uint32_t* const face = parsed.corners.data() + corner;
        if (lines && parsed.faces.Kind(f) != FaceKind::Line)
            mesh.indices.insert(mesh.indices.end(), face, face + size);
        switch (parsed.faces.Kind(f)) {
            case FaceKind::Polygon:
                addFace(size);
                break;
            case FaceKind::Point:
                for (std::uint32_t i = 0; i < size; ++i)
                    addFace(1);
                break;
            case FaceKind::Line:
                // The segments on both sides of an inner point share its
                // vertex (the library makes two of it).
                for (std::uint32_t i = 1; i < size; ++i) {
                    mesh.indices.push_back(face[i - 1]);
                    mesh.indices.push_back(face[i]);
                    addFace(2);
                }
                break;
        }
        corner += size;
    }
    if (!lines)
        mesh.indices = std::move(parsed.corners);
    if (uniform) {
        mesh.cornersPerFace = firstSize;
    } else {
        mesh.faceSizes = std::move(sizes);
    }
}

bool ObjParser::BuildMesh(ParsedMesh& parsed, CompactMesh& mesh) {
    const std::size_t positionCount = positions_.size() / 3;
    const std::size_t uvCount = uvs_.size() / 2;
    const std::size_t normalCount = normals_.size() / 3;
    const std::size_t vertices = parsed.vertices.Count();
    for (std::size_t v = 0; v < vertices; ++v) {
        const std::int32_t* c = parsed.vertices.At(v);
        if (static_cast<std::size_t>(c[0]) >= positionCount)
            return Decline();
        // The library drops all normals, or all texture coordinates, of a
        // mesh when one index is out of range.
        if ((c[1] != kNone && static_cast<std::size_t>(c[1]) >= uvCount) ||
            (c[2] != kNone && static_cast<std::size_t>(c[2]) >= normalCount)) {
            return Decline();
        }
    }
    mesh.name = parsed.name;
    mesh.material = parsed.material == kNoMaterial ? 0 : parsed.material;

    // Without lines, the corners' vertices are the mesh's indices as they
    // are.
    const bool lines = parsed.faces.AnyOf(FaceKind::Line);
    if (lines)
        mesh.indices.reserve(static_cast<std::size_t>(parsed.libraryVertices));
    // Faces as the file gives them (no line to cut into segments, no point
    // statement of several points) keep their parsed sizes, which are not
    // copied: a large mesh's arrays are all in memory here at once.
    bool asParsed = !lines;
    for (std::size_t f = 0; asParsed && f < parsed.faces.Count(); ++f)
        asParsed = parsed.faces.Kind(f) != FaceKind::Point || parsed.faces.Size(f) == 1;
    if (asParsed)
        TakeParsedFaces(parsed, mesh);
    else
        MakeLibraryFaces(parsed, lines, mesh);
    parsed.faces.Release();

    const bool normals = parsed.hasNormals && normalCount != 0;
    const bool uvs = parsed.hasUvs && uvCount != 0;
    const bool colours = !colours_.empty();
    // The file's only mesh whose vertices name each position (or normal) at
    // most once takes the file's array, reordered where it lies, so that a
    // large mesh is not in memory twice while it is made.
    const bool onlyMesh = meshes_.size() == 1;
    std::vector<std::uint32_t> unnamed;
    const bool positionsInPlace =
        onlyMesh && NamesAtMostOnce(parsed.vertices, 0, positionCount, unnamed);
    if (positionsInPlace) {
        ReorderInPlace(positions_, 3, parsed.vertices, 0, unnamed);
        mesh.positions = std::move(positions_);
    }
    unnamed.clear();
    const bool normalsInPlace =
        normals && onlyMesh && NamesAtMostOnce(parsed.vertices, 2, normalCount, unnamed);
    if (normalsInPlace) {
        ReorderInPlace(normals_, 3, parsed.vertices, 2, unnamed);
        mesh.normals = std::move(normals_);
    }
    // The arrays made here grow vertex by vertex into room reserved for
    // them, while the parsed vertices' blocks go behind: their pages are not
    // all taken at once.
    const bool copyPositions = !positionsInPlace;
    const bool copyNormals = normals && !normalsInPlace;
    if (copyPositions)
        mesh.positions.reserve(vertices * 3);
    if (copyNormals)
        mesh.normals.reserve(vertices * 3);
    if (uvs)
        mesh.textureCoordinates.reserve(vertices * 2);
    if (colours)
        mesh.colours.reserve(vertices * 4);
    // A corner that names no normal or texture coordinate in a mesh with
    // them gets zeros, as the library leaves them.
    static const float kZeros[3] = {0, 0, 0};
    const auto append = [](CompactArray<float>& array, const float* values, std::size_t count) {
        array.insert(array.end(), values, values + count);
    };
    for (std::size_t v = 0; v < vertices; ++v) {
        // The vertices before this one are not read again.
        parsed.vertices.ReleaseBefore(v);
        const std::int32_t* from = parsed.vertices.At(v);
        const auto p = static_cast<std::size_t>(from[0]);
        if (copyPositions)
            append(mesh.positions, &positions_[p * 3], 3);
        if (copyNormals) {
            append(mesh.normals, from[2] != kNone ? &normals_[std::size_t(from[2]) * 3] : kZeros,
                   3);
        }
        if (uvs)
            append(mesh.textureCoordinates,
                   from[1] != kNone ? &uvs_[std::size_t(from[1]) * 2] : kZeros, 2);
        if (colours) {
            const float colour[4] = {colours_[p * 3], colours_[p * 3 + 1], colours_[p * 3 + 2],
                                     1.0f};
            append(mesh.colours, colour, 4);
        }
    }
    // The parsed mesh is done with: its arrays need not outlast the rest
    // (an assignment of {} would keep their memory).
    parsed.vertices.Release();
    ArrayVector<std::uint32_t>().swap(parsed.corners);
    return true;
}

CompactScene ObjParser::PointCloud() {
    CompactScene scene;
    CompactMesh mesh;
    const std::size_t count = positions_.size() / 3;
    mesh.positions = std::move(positions_);
    if (!normals_.empty()) {
        normals_.resize(count * 3);
        mesh.normals = std::move(normals_);
    }
    if (!colours_.empty()) {
        mesh.colours.resize(count * 4);
        for (std::size_t v = 0; v < count; ++v) {
            std::copy_n(&colours_[v * 3], 3, &mesh.colours[v * 4]);
            mesh.colours[v * 4 + 3] = 1.0f;
        }
    }
    scene.meshes.push_back(std::move(mesh));
    scene.nodes.emplace_back();
    scene.nodes[0].name = source_.fileName;
    scene.nodes[0].meshes.push_back(0);
    return scene;
}

Expected<std::optional<CompactScene>> ObjParser::Build() {
    CompactScene scene;
    // Colours on some vertices only: the library pairs them with positions
    // by their order among the coloured ones.
    if (!colours_.empty() && colours_.size() != positions_.size()) {
        return std::optional<CompactScene>();
    }
    if (objects_.empty()) {
        const std::size_t count = positions_.size() / 3;
        // The library reads no scene of an empty file, fails on fewer
        // normals than vertices, and leaves texture coordinates out.
        if (count == 0 || (!normals_.empty() && normals_.size() / 3 < count) || !uvs_.empty()) {
            return std::optional<CompactScene>();
        }
        scene = PointCloud();
        scene.materials = materials_.Take();
        return std::optional<CompactScene>(std::move(scene));
    }
    scene.nodes.emplace_back();
    scene.nodes[0].name = source_.fileName;
    for (const ParsedObject& object : objects_) {
        CompactNode node;
        node.name = object.name;
        node.parent = 0;
        for (const std::uint32_t m : object.meshes) {
            ParsedMesh& parsed = meshes_[m];
            if (parsed.faces.Count() == 0)
                continue;
            CompactMesh mesh;
            if (!BuildMesh(parsed, mesh))
                return std::optional<CompactScene>();
            node.meshes.push_back(static_cast<std::uint32_t>(scene.meshes.size()));
            scene.meshes.push_back(std::move(mesh));
        }
        scene.nodes.push_back(std::move(node));
    }
    // A file of objects without faces: the library's scene has no mesh.
    if (scene.meshes.empty())
        return std::optional<CompactScene>();
    scene.materials = materials_.Take();
    return std::optional<CompactScene>(std::move(scene));
}

}  // namespace

Expected<std::optional<CompactScene>> ReadObj(const ReadSource& source) {
    ObjParser parser(source);
    return parser.Read();
}

}  // namespace TavoHost
