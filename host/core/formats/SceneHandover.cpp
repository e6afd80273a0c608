/*
 * Turns the outcome of loading a scene (warnings, error or scene) into one byte string and
 * rebuilds it on the other side. PackLoadedScene strips the meshes' arrays, faces and morph
 * targets and all metadata out of the scene, then has Assimp export what is left;
 * UnpackLoadedScene imports that remainder first and then hands the stripped parts back to it.
 * Every Put function has a Take twin that must read the same fields in the same order, since
 * nothing in the bytes marks where a field begins. Values are raw memory, so both sides need the
 * same byte order and type sizes. Packing uses up the scene it is given.
 */
#include "SceneHandover.h"

#include <assimp/scene.h>
#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace TavoHost {
namespace {

// The bytes: the number of warnings, each warning, the error (each a length
// and UTF-8); then, when there is a scene, the length of its meshes' arrays,
// the vertex arrays and faces of each mesh as they lie in memory, and the
// rest of the scene in the binary scene format. That format writes and reads
// arrays element by element and copies the scene first: the arrays, nearly
// all of a large scene, go beside it, in one copy each.

void PutBytes(std::string& bytes, const void* data, std::size_t size) {
    bytes.append(static_cast<const char*>(data), size);
}

// Counts and lengths are widened to eight bytes in the host's byte order, whatever the type of the
// field they come from, so TakeNumber needs no size.
void PutNumber(std::string& bytes, std::uint64_t number) {
    PutBytes(bytes, &number, sizeof number);
}

void PutText(std::string& bytes, const std::string& text) {
    PutNumber(bytes, text.size());
    bytes += text;
}

// Reads the bytes in order; once one is missing every later take fails.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes), end_(bytes.size()) {}
    // Only the bytes from `at` to `end`.
    Reader(std::string_view bytes, std::size_t at, std::size_t end)
        : bytes_(bytes), at_(at), end_(end) {}

    // Takes all of `size` or nothing. `at_` never passes `end_`, so the subtraction cannot wrap.
    // With 10 bytes left, a take of 8 succeeds, the next take of 8 fails with 2 left, and after
    // that even a take of 1 fails; callers can therefore chain takes and look at Ok() once at the
    // end.
    bool Take(void* into, std::size_t size) {
        if (!ok_ || end_ - at_ < size) {
            ok_ = false;
            return false;
        }
        std::memcpy(into, bytes_.data() + at_, size);
        at_ += size;
        return true;
    }
    bool TakeNumber(std::uint64_t& number) { return Take(&number, sizeof number); }
    // The length is compared in 64 bits before it is narrowed to size_t. The text is a copy and
    // does not depend on the bytes afterwards.
    bool TakeText(std::string& text) {
        std::uint64_t length = 0;
        if (!TakeNumber(length) || end_ - at_ < length) {
            ok_ = false;
            return false;
        }
        text = std::string(bytes_.substr(at_, static_cast<std::size_t>(length)));
        at_ += static_cast<std::size_t>(length);
        return true;
    }
    // `count` elements of T, newly allocated; nullptr when they are missing.
    template <typename T>
    T* TakeArray(std::uint64_t count) {
        // Dividing the bytes left, rather than multiplying the count, keeps a huge count from
        // overflowing into a small size: with 10 bytes left and elements of 4 bytes, 2 pass and 3
        // fail. The check comes before the allocation, so a bad count allocates nothing.
        if (!ok_ || (end_ - at_) / sizeof(T) < count) {
            ok_ = false;
            return nullptr;
        }
        // A count of 0 still gives a non-null, empty array, so nullptr means failure and nothing
        // else. The caller owns the array and must release it with delete[].
        T* array = new T[static_cast<std::size_t>(count)];
        Take(array, static_cast<std::size_t>(count) * sizeof(T));
        return array;
    }
    // Moves past bytes that another Reader covers, with the same check and the same lasting
    // failure as Take.
    bool Skip(std::uint64_t size) {
        if (!ok_ || end_ - at_ < size) {
            ok_ = false;
            return false;
        }
        at_ += static_cast<std::size_t>(size);
        return true;
    }
    bool Ok() const { return ok_; }
    std::size_t At() const { return at_; }
    // Still counts the untaken bytes after a failed take, so zero here means the end was reached,
    // while Ok() tells of failure.
    std::size_t Left() const { return end_ - at_; }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
    std::size_t end_;
    bool ok_ = true;
};

// Which arrays a mesh has, one bit each.
constexpr std::uint32_t kVertices = 1u << 0;
constexpr std::uint32_t kNormals = 1u << 1;
constexpr std::uint32_t kTangents = 1u << 2;
constexpr std::uint32_t kBitangents = 1u << 3;
constexpr std::uint32_t kFirstColors = 1u << 4;  // a bit for each set
// The coordinate sets start right after the last colour bit. With eight sets of each, colours take
// bits 4 to 11 and coordinates bits 12 to 19.
constexpr std::uint32_t kFirstCoordinates = kFirstColors << AI_MAX_NUMBER_OF_COLOR_SETS;
static_assert(AI_MAX_NUMBER_OF_COLOR_SETS + AI_MAX_NUMBER_OF_TEXTURECOORDS + 4 <= 32,
              "the bits of a mesh's arrays fit 32 bits");

// Frees each array as soon as it is copied, so that no more than one array at a time is held both
// in the mesh and in the bytes. The null pointer makes the exporter see no array and keeps the
// mesh's destructor from freeing it again.
template <typename T>
void PutArray(std::string& bytes, T*& array, unsigned count) {
    PutBytes(bytes, array, std::size_t(count) * sizeof(T));
    delete[] array;
    array = nullptr;
}

// Moves the vertex arrays of a mesh or of one of its morph targets (which
// name them alike) into `bytes`, with its name, which the binary scene
// format leaves out.
template <typename Mesh>
void PutVertexArrays(std::string& bytes, Mesh& mesh) {
    std::uint32_t bits = 0;
    bits |= mesh.mVertices != nullptr ? kVertices : 0;
    bits |= mesh.mNormals != nullptr ? kNormals : 0;
    bits |= mesh.mTangents != nullptr ? kTangents : 0;
    bits |= mesh.mBitangents != nullptr ? kBitangents : 0;
    for (unsigned set = 0; set < AI_MAX_NUMBER_OF_COLOR_SETS; ++set) {
        bits |= mesh.mColors[set] != nullptr ? kFirstColors << set : 0;
    }
    for (unsigned set = 0; set < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++set) {
        bits |= mesh.mTextureCoords[set] != nullptr ? kFirstCoordinates << set : 0;
    }
    // The vertex count is written but also stays in the mesh, where TakeVertexArrays compares the
    // two.
    PutNumber(bytes, mesh.mNumVertices);
    PutNumber(bytes, bits);
    PutNumber(bytes, mesh.mName.length);
    PutBytes(bytes, mesh.mName.data, mesh.mName.length);
    const unsigned n = mesh.mNumVertices;
    // The order of the arrays is fixed by these three loops: the four single arrays, then colours,
    // then coordinates. Only the bits tell which are there, so TakeVertexArrays has to walk them
    // in the same order.
    for (aiVector3D** array :
         {&mesh.mVertices, &mesh.mNormals, &mesh.mTangents, &mesh.mBitangents}) {
        if (*array != nullptr) {
            PutArray(bytes, *array, n);
        }
    }
    for (aiColor4D*& colors : mesh.mColors) {
        if (colors != nullptr) {
            PutArray(bytes, colors, n);
        }
    }
    for (aiVector3D*& coordinates : mesh.mTextureCoords) {
        if (coordinates != nullptr) {
            PutArray(bytes, coordinates, n);
        }
    }
}

// Reads what PutVertexArrays wrote. The array pointers are overwritten without a delete, so the
// mesh must come without arrays, as an imported mesh that was stripped before export or a new
// morph target does.
template <typename Mesh>
bool TakeVertexArrays(Reader& reader, Mesh& mesh) {
    std::uint64_t vertices = 0;
    std::uint64_t bits = 0;
    std::uint64_t nameLength = 0;
    // A vertex count that differs from the mesh's own means the bytes and the mesh do not belong
    // together. The name must be shorter than MAXLEN to leave room for its closing zero.
    if (!reader.TakeNumber(vertices) || vertices != mesh.mNumVertices || !reader.TakeNumber(bits) ||
        !reader.TakeNumber(nameLength) || nameLength >= MAXLEN ||
        !reader.Take(mesh.mName.data, static_cast<std::size_t>(nameLength))) {
        return false;
    }
    mesh.mName.length = static_cast<ai_uint32>(nameLength);
    mesh.mName.data[nameLength] = '\0';
    const std::uint32_t kinds[] = {kVertices, kNormals, kTangents, kBitangents};
    aiVector3D** const arrays[] = {&mesh.mVertices, &mesh.mNormals, &mesh.mTangents,
                                   &mesh.mBitangents};
    for (std::size_t k = 0; k < 4; ++k) {
        if ((bits & kinds[k]) != 0) {
            *arrays[k] = reader.TakeArray<aiVector3D>(vertices);
        }
    }
    for (unsigned set = 0; set < AI_MAX_NUMBER_OF_COLOR_SETS; ++set) {
        if ((bits & (kFirstColors << set)) != 0) {
            mesh.mColors[set] = reader.TakeArray<aiColor4D>(vertices);
        }
    }
    for (unsigned set = 0; set < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++set) {
        if ((bits & (kFirstCoordinates << set)) != 0) {
            mesh.mTextureCoords[set] = reader.TakeArray<aiVector3D>(vertices);
        }
    }
    // After one missing array TakeArray gives nullptr for all the others, so a single check here
    // covers every loop above.
    return reader.Ok();
}

// Moves the mesh's arrays, faces and morph targets into `bytes`, leaving it
// without them (and without faces) for the binary scene format, which
// writes arrays element by element and no morph targets.
void PutMeshArrays(std::string& bytes, aiMesh& mesh) {
    PutVertexArrays(bytes, mesh);
    PutBytes(bytes, mesh.mNumUVComponents, sizeof mesh.mNumUVComponents);
    PutNumber(bytes, mesh.mNumFaces);
    // Each aiFace owns a separate index array, so faces go one by one: the corner count in 4
    // bytes, then the indices. A triangle takes 4 + 3 * 4 = 16 bytes.
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        const std::uint32_t corners = face.mNumIndices;
        PutBytes(bytes, &corners, sizeof corners);
        PutBytes(bytes, face.mIndices, std::size_t(corners) * sizeof(unsigned));
    }
    // Deleting the faces frees their index arrays too, through aiFace's destructor.
    delete[] mesh.mFaces;
    mesh.mFaces = nullptr;
    mesh.mNumFaces = 0;
    PutNumber(bytes, mesh.mMethod);
    PutNumber(bytes, mesh.mNumAnimMeshes);
    for (unsigned a = 0; a < mesh.mNumAnimMeshes; ++a) {
        aiAnimMesh& target = *mesh.mAnimMeshes[a];
        PutBytes(bytes, &target.mWeight, sizeof target.mWeight);
        // PutVertexArrays writes this count again. The reader needs it beforehand, to set the new
        // target's mNumVertices that TakeVertexArrays then checks against.
        PutNumber(bytes, target.mNumVertices);
        PutVertexArrays(bytes, target);
    }
}

// Gives the mesh back what PutMeshArrays took.
bool TakeMeshArrays(Reader& reader, aiMesh& mesh) {
    std::uint64_t faces = 0;
    // A face takes at least the 4 bytes of its corner count, so 100 bytes left can hold 25 faces
    // at most. A larger number is refused before memory is allocated for it.
    if (!TakeVertexArrays(reader, mesh) ||
        !reader.Take(mesh.mNumUVComponents, sizeof mesh.mNumUVComponents) ||
        !reader.TakeNumber(faces) || faces > reader.Left() / sizeof(std::uint32_t)) {
        return false;
    }
    // The format's reader gives a mesh without faces an empty array; the
    // document holds such a mesh as the file's reader gave it, without one.
    delete[] mesh.mFaces;
    mesh.mFaces = nullptr;
    mesh.mNumFaces = 0;
    if (faces != 0) {
        mesh.mFaces = new aiFace[static_cast<std::size_t>(faces)];
        mesh.mNumFaces = static_cast<unsigned>(faces);
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            std::uint32_t corners = 0;
            if (!reader.Take(&corners, sizeof corners)) {
                return false;
            }
            aiFace& face = mesh.mFaces[f];
            // The count is set only once the indices are there, so a face left behind by a failure
            // never claims corners it does not have. A face of no corners gets an empty array and
            // passes.
            face.mIndices = reader.TakeArray<unsigned>(corners);
            if (face.mIndices == nullptr) {
                return false;
            }
            face.mNumIndices = corners;
        }
    }
    std::uint64_t method = 0;
    std::uint64_t targets = 0;
    // Each target takes more than 8 bytes, which bounds the number before the array of pointers is
    // allocated.
    if (!reader.TakeNumber(method) || !reader.TakeNumber(targets) || targets > reader.Left() / 8) {
        return false;
    }
    mesh.mMethod = static_cast<unsigned>(method);
    // Whatever targets the import left are freed first, as the ones from the bytes replace them.
    for (unsigned a = 0; a < mesh.mNumAnimMeshes; ++a) {
        delete mesh.mAnimMeshes[a];
    }
    delete[] mesh.mAnimMeshes;
    mesh.mAnimMeshes = nullptr;
    mesh.mNumAnimMeshes = 0;
    if (targets != 0) {
        // The trailing parentheses set every pointer to null. When a later target fails to read,
        // the mesh's destructor then meets null for those not yet made.
        mesh.mAnimMeshes = new aiAnimMesh*[static_cast<std::size_t>(targets)]();
        mesh.mNumAnimMeshes = static_cast<unsigned>(targets);
        for (unsigned a = 0; a < mesh.mNumAnimMeshes; ++a) {
            aiAnimMesh* target = new aiAnimMesh();
            // The mesh owns the target before it is filled, so the early returns below do not leak
            // it.
            mesh.mAnimMeshes[a] = target;
            std::uint64_t vertices = 0;
            if (!reader.Take(&target->mWeight, sizeof target->mWeight) ||
                !reader.TakeNumber(vertices) || vertices > reader.Left()) {
                return false;
            }
            target->mNumVertices = static_cast<unsigned>(vertices);
            if (!TakeVertexArrays(reader, *target)) {
                return false;
            }
        }
    }
    return reader.Ok();
}

// The length and the characters without the closing zero, which TakeString puts back.
void PutString(std::string& bytes, const aiString& text) {
    PutNumber(bytes, text.length);
    PutBytes(bytes, text.data, text.length);
}

bool TakeString(Reader& reader, aiString& text) {
    std::uint64_t length = 0;
    if (!reader.TakeNumber(length) || length >= MAXLEN ||
        !reader.Take(text.data, static_cast<std::size_t>(length))) {
        return false;
    }
    text.length = static_cast<ai_uint32>(length);
    text.data[length] = '\0';
    return true;
}

// Metadata, nested metadata included, which the library's copy of a scene
// (the first step of its export) stops on with an assertion.
void PutMetadata(std::string& bytes, const aiMetadata* metadata) {
    // No metadata and metadata without entries both go as 0; TakeMetadata gives nullptr for
    // either.
    PutNumber(bytes, metadata != nullptr ? metadata->mNumProperties : 0);
    if (metadata == nullptr) {
        return;
    }
    for (unsigned i = 0; i < metadata->mNumProperties; ++i) {
        const aiMetadataEntry& entry = metadata->mValues[i];
        PutString(bytes, metadata->mKeys[i]);
        // An entry without a value, or of a kind this version does not
        // know, goes as one without a value.
        const aiMetadataType type =
            entry.mData != nullptr && entry.mType < AI_META_MAX ? entry.mType : AI_META_MAX;
        PutNumber(bytes, static_cast<std::uint64_t>(type));
        // The type decides how many bytes follow, so each case needs a matching one in
        // TakeMetadata. A type that falls to the default writes no value, and the default there
        // takes none.
        switch (type) {
            case AI_BOOL:
                PutBytes(bytes, entry.mData, sizeof(bool));
                break;
            case AI_INT32:
                PutBytes(bytes, entry.mData, sizeof(int32_t));
                break;
            case AI_UINT64:
                PutBytes(bytes, entry.mData, sizeof(uint64_t));
                break;
            case AI_FLOAT:
                PutBytes(bytes, entry.mData, sizeof(float));
                break;
            case AI_DOUBLE:
                PutBytes(bytes, entry.mData, sizeof(double));
                break;
            case AI_AISTRING:
                PutString(bytes, *static_cast<const aiString*>(entry.mData));
                break;
            case AI_AIVECTOR3D:
                PutBytes(bytes, entry.mData, sizeof(aiVector3D));
                break;
            case AI_AIMETADATA:
                PutMetadata(bytes, static_cast<const aiMetadata*>(entry.mData));
                break;
            default:
                break;
        }
    }
}

// The value is returned even when the bytes run out, zeroed by its initialisation; the reader
// keeps the failure. T must match the entry's mType, since the metadata's destructor picks the
// type to delete by it.
template <typename T>
void* TakeValue(Reader& reader) {
    T* value = new T();
    reader.Take(value, sizeof(T));
    return value;
}

// Metadata from the bytes of PutMetadata; nullptr for none.
aiMetadata* TakeMetadata(Reader& reader, int depth = 0) {
    std::uint64_t count = 0;
    if (!reader.TakeNumber(count) || count == 0 || count > reader.Left() || depth > 1000) {
        return nullptr;
    }
    aiMetadata* metadata = aiMetadata::Alloc(static_cast<unsigned>(count));
    // When the bytes end midway, the partly filled metadata is still returned, so that its owner
    // frees it. The failure shows in reader.Ok(), which TakeSceneMetadata returns.
    for (unsigned i = 0; i < metadata->mNumProperties && reader.Ok(); ++i) {
        aiMetadataEntry& entry = metadata->mValues[i];
        std::uint64_t type = AI_META_MAX;
        if (!TakeString(reader, metadata->mKeys[i]) || !reader.TakeNumber(type)) {
            break;
        }
        entry.mType = type < AI_META_MAX ? static_cast<aiMetadataType>(type) : AI_META_MAX;
        switch (entry.mType) {
            case AI_BOOL:
                entry.mData = TakeValue<bool>(reader);
                break;
            case AI_INT32:
                entry.mData = TakeValue<int32_t>(reader);
                break;
            case AI_UINT64:
                entry.mData = TakeValue<uint64_t>(reader);
                break;
            case AI_FLOAT:
                entry.mData = TakeValue<float>(reader);
                break;
            case AI_DOUBLE:
                entry.mData = TakeValue<double>(reader);
                break;
            case AI_AISTRING: {
                aiString* text = new aiString();
                TakeString(reader, *text);
                entry.mData = text;
                break;
            }
            case AI_AIVECTOR3D:
                entry.mData = TakeValue<aiVector3D>(reader);
                break;
            case AI_AIMETADATA: {
                aiMetadata* nested = TakeMetadata(reader, depth + 1);
                // Nested metadata without entries comes back as nullptr; an empty object takes its
                // place, so an entry of this type has a value as it had when packed.
                entry.mData = nested != nullptr ? nested : new aiMetadata();
                break;
            }
            default:
                break;
        }
    }
    return metadata;
}

// The scene's nodes, each before its children, the children in order: the
// same order on both sides, since the binary scene format keeps it.
std::vector<aiNode*> NodesInOrder(aiNode* root) {
    // A stack of its own instead of recursion, so the depth of the tree does not use up the call
    // stack.
    std::vector<aiNode*> nodes;
    std::vector<aiNode*> pending;
    if (root != nullptr) {
        pending.push_back(root);
    }
    while (!pending.empty()) {
        aiNode* node = pending.back();
        pending.pop_back();
        nodes.push_back(node);
        // Pushed last to first, so the first child is popped next. A root with children A and B,
        // where A has a child C, gives root, A, C, B.
        for (unsigned c = node->mNumChildren; c > 0; --c) {
            pending.push_back(node->mChildren[c - 1]);
        }
    }
    return nodes;
}

// Moves the metadata of the scene and of every node into `bytes`.
void PutSceneMetadata(std::string& bytes, aiScene& scene) {
    PutMetadata(bytes, scene.mMetaData);
    delete scene.mMetaData;
    scene.mMetaData = nullptr;
    for (aiNode* node : NodesInOrder(scene.mRootNode)) {
        PutMetadata(bytes, node->mMetaData);
        delete node->mMetaData;
        node->mMetaData = nullptr;
    }
}

// Needs the node tree, so it runs after the import. It takes the scene's own metadata first and
// then each node's, as PutSceneMetadata wrote them, and replaces what the import may have set.
bool TakeSceneMetadata(Reader& reader, aiScene& scene) {
    delete scene.mMetaData;
    scene.mMetaData = TakeMetadata(reader);
    for (aiNode* node : NodesInOrder(scene.mRootNode)) {
        delete node->mMetaData;
        node->mMetaData = TakeMetadata(reader);
    }
    return reader.Ok();
}

// Serves both as the exporter's format id and as the importer's hint, so the two sides cannot name
// different formats.
const char kFormat[] = "assbin";
// Given for bytes that end too early and equally for values that do not fit together, such as a
// vertex count unlike the mesh's.
const char kCutShort[] = "the reader's answer is cut short.";

}  // namespace

// Appends to `bytes`. After the call a scene in `loaded` has lost its arrays, faces and metadata,
// also when the export fails; in that case `bytes` holds an unfinished answer.
Expected<void> PackLoadedScene(LoadedScene& loaded, std::string& bytes) {
    PutNumber(bytes, loaded.warnings.size());
    for (const std::string& warning : loaded.warnings) {
        PutText(bytes, warning);
    }
    // Empty when there is a scene, which follows.
    PutText(bytes, loaded.scene ? std::string() : loaded.scene.failure().text);
    if (!loaded.scene) {
        return {};
    }
    aiScene& scene = **loaded.scene;
    // An estimate that spares most regrowth of a large string: 8 bytes for the length; for each
    // mesh three numbers (24), 16 for a face as for a triangle, and two vectors for a vertex, such
    // as position and normal. Where a mesh has more, the string grows as usual.
    std::size_t size = bytes.size() + 8;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        size += 24 + sizeof mesh.mNumUVComponents + std::size_t(mesh.mNumFaces) * 16 +
                std::size_t(mesh.mNumVertices) * 2 * sizeof(aiVector3D);
    }
    bytes.reserve(size);
    // Kept as an offset, not a pointer, because the appends below may move the string's storage.
    const std::size_t lengthAt = bytes.size();
    // Holds the place of the length, which is known only once the arrays and metadata are written.
    PutNumber(bytes, 0);
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        PutMeshArrays(bytes, *scene.mMeshes[m]);
    }
    PutSceneMetadata(bytes, scene);
    // Counts what follows the length field: with the field at 20 and 128 bytes in all, 128 - 20 -
    // 8 = 100.
    const std::uint64_t arraysLength = bytes.size() - lengthAt - sizeof arraysLength;
    std::memcpy(&bytes[lengthAt], &arraysLength, sizeof arraysLength);
    Assimp::Exporter exporter;
    // Comes after the stripping, so the library copies and writes only the light remainder. The
    // blob belongs to the exporter and has to be copied before the function returns.
    const aiExportDataBlob* blob = exporter.ExportToBlob(&scene, kFormat, 0);
    if (blob == nullptr) {
        return Failure{exporter.GetErrorString()};
    }
    // The format writes a single file.
    PutBytes(bytes, blob->data, blob->size);
    return {};
}

Expected<void> UnpackLoadedScene(std::string_view bytes, LoadedScene& loaded) {
    Reader reader(bytes);
    std::uint64_t count = 0;
    // Every warning takes at least the 8 bytes of its length, so a count above the number of bytes
    // cannot be true.
    if (!reader.TakeNumber(count) || count > bytes.size()) {
        return Failure{kCutShort};
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string warning;
        if (!reader.TakeText(warning)) {
            return Failure{kCutShort};
        }
        loaded.warnings.push_back(std::move(warning));
    }
    std::string error;
    if (!reader.TakeText(error)) {
        return Failure{kCutShort};
    }
    // The end of the bytes, not the error text, tells that there is no scene. The call itself then
    // succeeds, and the load's failure is handed on in `loaded.scene`.
    if (reader.Left() == 0) {
        loaded.scene = Failure{std::move(error)};
        return {};
    }
    std::uint64_t arraysLength = 0;
    if (!reader.TakeNumber(arraysLength)) {
        return Failure{kCutShort};
    }
    // A second reader over the arrays alone: they come first in the bytes but can be given back
    // only once the import has made the meshes and nodes. The minimum keeps its end within the
    // bytes when the length is too large, which Skip then reports.
    Reader arrays(bytes, reader.At(),
                  reader.At() + std::min<std::uint64_t>(arraysLength, reader.Left()));
    if (!reader.Skip(arraysLength)) {
        return Failure{kCutShort};
    }
    Assimp::Importer importer;
    // The scene was validated in the child: no post-processing step here.
    const char* const scene = bytes.data() + reader.At();
    // The meshes have no vertices or faces yet at this point, so any processing step would work on
    // empty meshes.
    const aiScene* read = importer.ReadFileFromMemory(scene, reader.Left(), 0, kFormat);
    if (read == nullptr) {
        return Failure{importer.GetErrorString()};
    }
    // Takes the scene over from the importer, which would otherwise delete it with itself. The
    // unique_ptr frees it on the early returns below.
    std::unique_ptr<aiScene> taken(importer.GetOrphanedScene());
    for (unsigned m = 0; m < taken->mNumMeshes; ++m) {
        if (!TakeMeshArrays(arrays, *taken->mMeshes[m])) {
            return Failure{kCutShort};
        }
    }
    if (!TakeSceneMetadata(arrays, *taken)) {
        return Failure{kCutShort};
    }
    // Set only when everything was read, so a failed call leaves no half-restored scene in
    // `loaded`, though warnings may already have been added.
    loaded.scene = std::move(taken);
    return {};
}

}  // namespace TavoHost
