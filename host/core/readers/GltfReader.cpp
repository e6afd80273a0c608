/*
 * Turns the JSON and buffers of a glTF 2.0 document into a CompactScene, or compares such a
 * document with a scene in memory. A read ends with a scene, with a Failure, or with an empty
 * optional that leaves the file to the library; the last two travel as ReadFailure and
 * ReadDeclined until ReadJson or JsonHoldsExactly catches them. ReadDocument takes materials, then
 * meshes, then nodes, as each step uses the numbers of the one before, and renumbers at the end.
 * The comparison repeats that read without arrays and then checks the accessors in place, so a
 * change in how values are made belongs in both paths.
 */
#include "GltfReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "GlbContainer.h"
#include "GltfBuffers.h"
#include "GltfDocument.h"

namespace TavoHost {

using namespace Gltf;

namespace {

// The accessor's componentType codes as the document writes them. The signed byte and short are
// named just so that CheckAttribute can decline them; kUnsignedInt is accepted for indices and not
// for attributes.
constexpr int kByte = 5120, kUnsignedByte = 5121, kShort = 5122, kUnsignedShort = 5123,
              kUnsignedInt = 5125, kFloat = 5126;

// Copied rather than read through a float pointer, because an address inside a file's bytes need
// not be aligned for a float. The bytes are taken in the host's order, which matches glTF's
// little-endian data on a little-endian host.
float FloatAt(const unsigned char* at) {
    float value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Any type other than the unsigned byte and short is read as four bytes, so a caller has to check
// the type first, as PrimitiveIndices and SameFaces do. A wrong type would read past a shorter
// element.
std::uint32_t UnsignedAt(const unsigned char* at, int componentType) {
    if (componentType == kUnsignedByte)
        return at[0];
    if (componentType == kUnsignedShort) {
        std::uint16_t value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Component `c` of an element of a float or normalized unsigned accessor.
float ComponentAt(const AccessorData& data, const unsigned char* element, int c) {
    // The default case stands for the unsigned short, the one type CheckAttribute lets through
    // besides the two above. The largest value maps to exactly 1: a byte of 255 gives 1.0 and a
    // byte of 51 gives 0.2. Offsets step by the component's size, so component 2 lies at byte 8
    // for floats, 2 for bytes and 4 for shorts.
    switch (data.componentType) {
        case kFloat:
            return FloatAt(element + 4 * c);
        case kUnsignedByte:
            return float(element[c]) / 255.0f;
        default:
            return float(UnsignedAt(element + 2 * c, kUnsignedShort)) / 65535.0f;
    }
}

// Tells a mapped file that a read has got to `at`, when `at` lies in the
// file's own bytes (a .glb's binary chunk): the pages before it may go. Our
// writer lays the accessors out in the order a read takes them; where a
// file does not, the pages behind come back when an accessor there is read.
void ReleaseBefore(const ReadSource& source, const unsigned char* at) {
    // As addresses: `at` may lie in another buffer, and pointers into
    // different objects do not compare.
    const auto base = reinterpret_cast<std::uintptr_t>(source.bytes.data());
    // An address at or before the start has nothing behind it to release, and one past the end
    // belongs to some other buffer, such as a decoded data: URI. An address equal to the end is
    // let through, so the last run of the last accessor can release everything before it.
    const auto here = reinterpret_cast<std::uintptr_t>(at);
    if (here > base && here - base <= source.bytes.size())
        source.Release(static_cast<std::size_t>(here - base));
}

// Elements of an accessor taken between two releases: a few MB.
constexpr std::size_t kRunElements = std::size_t(1) << 18;

// Calls `run(first, count)` over the accessor's elements a run at a time,
// releasing the bytes behind each run; stops at a run that answers false.
template <class Run>
bool InRuns(const ReadSource& source, const AccessorData& data, Run run) {
    // With 600000 elements the runs start at 0, 262144 and 524288, and the last holds 75712. An
    // accessor without elements calls nothing and answers true.
    for (std::size_t first = 0; first < data.count; first += kRunElements) {
        const std::size_t count = std::min(kRunElements, data.count - first);
        if (!run(first, count))
            return false;
        // The release comes after the run has returned, since the run still reads these bytes. The
        // address is that of the next run's first element.
        ReleaseBefore(source, data.bytes + (first + count) * data.stride);
    }
    return true;
}

// Checks an attribute's accessor against what glTF 2.0 allows for it.
void CheckAttribute(const AccessorData& data, const std::string& attribute, int minComponents,
                    int maxComponents, bool normalizedAllowed, std::size_t vertexCount) {
    // Floats count just when they are not flagged normalized, and integers just when they are,
    // because ComponentAt scales integers to the range 0 to 1 without looking at the flag.
    const bool floats = data.componentType == kFloat && !data.normalized;
    const bool normalized =
        normalizedAllowed && data.normalized &&
        (data.componentType == kUnsignedByte || data.componentType == kUnsignedShort);
    // Signed types are left to the library instead of being failed. This has to come before the
    // next test, which would turn them into a failure.
    if (data.componentType == kByte || data.componentType == kShort)
        Decline();
    if (!(floats || normalized) || data.components < minComponents ||
        data.components > maxComponents) {
        Fail(data.where + " of " + attribute + " has " + std::to_string(data.components) +
             " components of type " + std::to_string(data.componentType) +
             (data.normalized ? " (normalized)" : "") + ", which glTF 2.0 does not allow for it.");
    }
    // Normals, colours and texture coordinates are found by the vertex number that finds a
    // position, so each array needs one element per vertex. This is why ReadPrimitive resolves
    // POSITION before the others.
    if (data.count != vertexCount) {
        Fail(data.where + " of " + attribute + " has " + std::to_string(data.count) +
             " elements, but POSITION has " + std::to_string(vertexCount) + ".");
    }
}

// Fills `out` with `components` floats per element and no gaps, whatever the stride in the file.
// The accessor must have at least that many components, which the callers check beforehand.
void ReadComponents(const AccessorData& data, CompactArray<float>& out, int components,
                    const ReadSource& source) {
    // Sized once before the runs, so that each run can write straight to its own place: element
    // `first` starts at float first * components.
    out.resize(data.count * std::size_t(components));
    // Floats without gaps can be copied as one block: a VEC3 with a stride of 12 qualifies. The
    // same VEC3 interleaved with normals has a stride of 24 and goes element by element.
    // SameComponents takes its short cut under the same condition.
    const bool tight = data.componentType == kFloat && data.components == components &&
                       data.stride == 4 * std::size_t(components);
    InRuns(source, data, [&](std::size_t first, std::size_t count) {
        float* to = out.data() + first * std::size_t(components);
        const unsigned char* element = data.bytes + first * data.stride;
        if (tight) {
            std::memcpy(to, element, count * data.stride);
            return true;
        }
        for (std::size_t i = 0; i < count; ++i, element += data.stride) {
            for (int c = 0; c < components; ++c)
                *to++ = ComponentAt(data, element, c);
        }
        return true;
    });
}

// The vertex indices of a primitive, in the file's order: its index
// accessor's, or 0..n-1.
ArrayVector<std::uint32_t> PrimitiveIndices(const Json& root, const Buffers& buffers,
                                            const Json& primitive, std::size_t vertexCount,
                                            const std::string& where, const ReadSource& source) {
    ArrayVector<std::uint32_t> indices;
    const Json* indexAccessor = Member(primitive, "indices");
    if (indexAccessor == nullptr) {
        // Indices run from 0 to vertexCount - 1, so the largest count let through, 4294967295,
        // ends at index 4294967294. More vertices could wrap round to low numbers in the cast
        // below.
        if (vertexCount > 0xFFFFFFFFu)
            Fail(where + " has more vertices than 32-bit indices hold.");
        indices.resize(vertexCount);
        for (std::size_t i = 0; i < vertexCount; ++i)
            indices[i] = std::uint32_t(i);
        return indices;
    }
    const AccessorData data =
        ResolveAccessor(root, buffers, Unsigned(*indexAccessor, where + ".indices"), where);
    // Checked before any element is read, because UnsignedAt takes every type it does not know for
    // a 32-bit integer.
    if (data.components != 1 || data.normalized ||
        (data.componentType != kUnsignedByte && data.componentType != kUnsignedShort &&
         data.componentType != kUnsignedInt)) {
        Fail(data.where + " of indices is not a SCALAR of unsigned bytes, shorts or ints.");
    }
    indices.resize(data.count);
    InRuns(source, data, [&](std::size_t first, std::size_t count) {
        const unsigned char* element = data.bytes + first * data.stride;
        // `i` counts from the accessor's start and not the run's, so it serves both as the place
        // in `indices` and as the number a failure names.
        for (std::size_t i = first; i < first + count; ++i, element += data.stride) {
            const std::uint32_t index = UnsignedAt(element, data.componentType);
            // BuildFaces passes indices on unchecked, so this is where a read stops one that names
            // no vertex. With 8 vertices, index 7 passes and index 8 fails.
            if (index >= vertexCount) {
                Fail(data.where + ": index " + std::to_string(i) + " names vertex " +
                     std::to_string(index) + ", but there are " + std::to_string(vertexCount) +
                     ".");
            }
            indices[i] = index;
        }
        return true;
    });
    return indices;
}

// The faces of a primitive of `mode` over `order`, the vertex indices in
// the file's order; loops, strips and fans become lines and triangles.
void BuildFaces(std::uint64_t mode, ArrayVector<std::uint32_t> order, CompactMesh& mesh,
                const std::string& where) {
    // `order` is taken by value, so points, lines and triangles can hand its storage to the mesh
    // without a copy. The count is noted first because `order` must not be read after that move.
    const std::size_t n = order.size();
    // A count of 0 passes, since 0 divides evenly; the test for an empty result at the end of
    // BuildFaces then declines it.
    auto countMustDivide = [&](std::size_t by, const char* what) {
        if (n % by != 0) {
            Fail(where + " has " + std::to_string(n) +
                 " vertex indices, which is no whole number of " + what + ".");
        }
    };
    CompactArray<std::uint32_t>& out = mesh.indices;
    switch (mode) {
        case 0:  // points
            mesh.cornersPerFace = 1;
            out = std::move(order);
            break;
        case 1:  // lines
            countMustDivide(2, "lines");
            mesh.cornersPerFace = 2;
            out = std::move(order);
            break;
        case 2:  // line loop
        case 3:  // line strip
            mesh.cornersPerFace = 2;
            // A single vertex makes no line. The test also covers order[n - 1] below, which would
            // wrap round with n at 0.
            if (n < 2)
                Decline();
            out.reserve(2 * n);
            for (std::size_t i = 0; i + 1 < n; ++i) {
                out.push_back(order[i]);
                out.push_back(order[i + 1]);
            }
            if (mode == 2) {
                out.push_back(order[n - 1]);
                out.push_back(order[0]);
            }
            break;
        case 4:  // triangles
            countMustDivide(3, "triangles");
            // The triangle modes do not set cornersPerFace, so they rest on the value a new
            // CompactMesh starts with. It has to agree with the 3 that CornersOfMode gives, or a
            // comparison would find every triangle mesh different.
            out = std::move(order);
            break;
        case 5:  // triangle strip: every other triangle turned to keep the winding
            if (n < 3)
                Decline();
            // The test above keeps n - 2 from wrapping round to a huge size.
            out.reserve(3 * (n - 2));
            for (std::size_t i = 0; i + 2 < n; ++i) {
                // Neighbouring triangles of a strip run in opposite directions, so the odd ones
                // swap their first two corners. Indices 0, 1, 2, 3, 4 give (0,1,2), (2,1,3) and
                // (2,3,4), which all face the same way.
                const bool odd = (i % 2) != 0;
                out.push_back(order[odd ? i + 1 : i]);
                out.push_back(order[odd ? i : i + 1]);
                out.push_back(order[i + 2]);
            }
            break;
        case 6:  // triangle fan around the first vertex
            if (n < 3)
                Decline();
            out.reserve(3 * (n - 2));
            // Starts at 1 because the first vertex is the shared corner: indices 0, 1, 2, 3 give
            // (0,1,2) and (0,2,3).
            for (std::size_t i = 1; i + 1 < n; ++i) {
                out.push_back(order[0]);
                out.push_back(order[i]);
                out.push_back(order[i + 1]);
            }
            break;
        default:
            Fail(where + " has the mode " + std::to_string(mode) +
                 ", which glTF 2.0 does not know.");
    }
    if (out.empty())
        Decline();  // no faces: the compact scene would read it as a point cloud
}

// Whether a read takes the meshes' arrays, or leaves them out for a
// comparison that looks at them in the file (MeshHoldsExactly).
enum class Arrays { Read, LeftOut };

// The corners per face of a primitive mode, as BuildFaces makes its faces.
std::uint32_t CornersOfMode(std::uint64_t mode, const std::string& where) {
    // Stands in for BuildFaces when the arrays are left out, so it has to refuse the same unknown
    // modes and agree on the corners. It looks at no index count; SameFaces does that later.
    if (mode > 6)
        Fail(where + " has the mode " + std::to_string(mode) + ", which glTF 2.0 does not know.");
    return mode == 0 ? 1 : mode <= 3 ? 2 : 3;
}

// Reads one primitive as a mesh of its own, still without a name and with the file's material
// number. The attribute checks run whether or not the arrays are read, and PrimitiveHoldsExactly
// relies on them having passed. A primitive that names no material gets `defaultMaterial`, the
// mark OrderAsTheLibrary looks for.
CompactMesh ReadPrimitive(const Json& root, const Buffers& buffers, const Json& primitive,
                          const std::string& where, std::uint32_t defaultMaterial,
                          const ReadSource& source, Arrays arrays) {
    if (Member(primitive, "targets") != nullptr)
        Decline();  // morph targets
    if (Member(primitive, "extensions") != nullptr)
        Decline();
    const Json* attributesValue = Member(primitive, "attributes");
    if (attributesValue == nullptr)
        Fail(where + " has no attributes.");
    const Json& attributes = Object(*attributesValue, where + ".attributes");
    // An attribute the compact mesh has no place for would be lost without a word, so one unknown
    // name leaves the whole file to the library.
    for (const auto& attribute : attributes.items()) {
        const std::string& name = attribute.key();
        if (name != "POSITION" && name != "NORMAL" && name != "COLOR_0" && name != "TEXCOORD_0") {
            Decline();  // tangents, further sets, joints and weights, custom attributes
        }
    }
    // glTF allows a primitive without positions, so this is a decline and not a failure.
    const Json* positionIndex = Member(attributes, "POSITION");
    if (positionIndex == nullptr)
        Decline();
    CompactMesh mesh;
    const AccessorData positions = ResolveAccessor(
        root, buffers, Unsigned(*positionIndex, where + ".attributes.POSITION"), where);
    // Positions are checked here and not by CheckAttribute, which measures an attribute's count
    // against theirs.
    if (positions.componentType != kFloat || positions.normalized || positions.components != 3) {
        Fail(positions.where + " of POSITION is not a VEC3 of floats.");
    }
    const bool read = arrays == Arrays::Read;
    if (read) {
        ReadComponents(positions, mesh.positions, 3, source);
    }
    const std::size_t vertexCount = positions.count;
    if (const Json* index = Member(attributes, "NORMAL")) {
        const AccessorData data =
            ResolveAccessor(root, buffers, Unsigned(*index, where + ".attributes.NORMAL"), where);
        CheckAttribute(data, "NORMAL", 3, 3, false, vertexCount);
        if (read) {
            ReadComponents(data, mesh.normals, 3, source);
        }
    }
    if (const Json* index = Member(attributes, "COLOR_0")) {
        const AccessorData data =
            ResolveAccessor(root, buffers, Unsigned(*index, where + ".attributes.COLOR_0"), where);
        CheckAttribute(data, "COLOR_0", 3, 4, true, vertexCount);
        if (read && data.components == 4) {
            ReadComponents(data, mesh.colours, 4, source);
        } else if (read) {
            // The compact mesh keeps four floats per colour, and ReadComponents would pack three,
            // so the alpha is put in here. Vertex 2 fills floats 8 to 11, with 1.0 at float 11.
            mesh.colours.resize(4 * vertexCount);
            const unsigned char* element = data.bytes;
            for (std::size_t i = 0; i < vertexCount; ++i, element += data.stride) {
                for (int c = 0; c < 3; ++c)
                    mesh.colours[4 * i + c] = ComponentAt(data, element, c);
                mesh.colours[4 * i + 3] = 1.0f;
            }
        }
    }
    if (const Json* index = Member(attributes, "TEXCOORD_0")) {
        const AccessorData data = ResolveAccessor(
            root, buffers, Unsigned(*index, where + ".attributes.TEXCOORD_0"), where);
        CheckAttribute(data, "TEXCOORD_0", 2, 2, true, vertexCount);
        if (read) {
            ReadComponents(data, mesh.textureCoordinates, 2, source);
        }
        // glTF counts v from the image's top, the compact scene (as the
        // library's scene) from its bottom.
        for (std::size_t i = 1; i < mesh.textureCoordinates.size(); i += 2) {
            // u lies at the even places and v at the odd ones, so the loop steps by 2 from 1; a v
            // of 0.25 becomes 0.75. With the arrays left out there is nothing to turn.
            // PrimitiveHoldsExactly repeats this same float subtraction, since it compares bits.
            mesh.textureCoordinates[i] = 1.0f - mesh.textureCoordinates[i];
        }
    }
    // A primitive without a mode holds triangles, mode 4.
    const std::uint64_t mode = UnsignedMember(primitive, "mode", 4, where);
    if (read) {
        BuildFaces(mode, PrimitiveIndices(root, buffers, primitive, vertexCount, where, source),
                   mesh, where);
    } else {
        mesh.cornersPerFace = CornersOfMode(mode, where);
    }
    mesh.material = defaultMaterial;
    if (const Json* material = Member(primitive, "material")) {
        const std::uint64_t number = Unsigned(*material, where + ".material");
        // Called for its check alone: it ends the read when the number names no material.
        // OrderAsTheLibrary later uses the number as an index without a test of its own.
        Element(root, "materials", number, where);
        mesh.material = std::uint32_t(number);
    }
    return mesh;
}

// The fallback serves when there is no name member at all; an empty name is kept as it is.
std::string NameOr(const Json& object, const std::string& fallback, const std::string& where) {
    const Json* name = Member(object, "name");
    if (name == nullptr)
        return fallback;
    if (!name->is_string())
        Fail(where + ".name is not a text.");
    return name->get<std::string>();
}

// Fills a compact material with a name, a base colour and at most one texture. Textures and
// extensions it cannot hold decline the file, while plain factors it does not name, such as
// metallicFactor, are passed over.
CompactMaterial ReadMaterial(const Json& root, const Json& material, const std::string& where) {
    CompactMaterial result;
    result.name = NameOr(material, "", where);
    // Set before the colour is looked for, because a glTF material has a base colour even when it
    // writes none. The value is then the one CompactMaterial starts with.
    result.hasBaseColour = true;
    if (Member(material, "extensions") != nullptr)
        Decline();
    // Textures other than the base colour's are data the compact material
    // cannot hold.
    for (const char* texture : {"normalTexture", "occlusionTexture", "emissiveTexture"}) {
        if (Member(material, texture) != nullptr)
            Decline();
    }
    const Json* pbr = Member(material, "pbrMetallicRoughness");
    if (pbr == nullptr)
        return result;
    const std::string pbrWhere = where + ".pbrMetallicRoughness";
    Object(*pbr, pbrWhere);
    if (Member(*pbr, "metallicRoughnessTexture") != nullptr)
        Decline();
    if (Member(*pbr, "extensions") != nullptr)
        Decline();
    if (const Json* factor = Member(*pbr, "baseColorFactor")) {
        const std::string factorWhere = pbrWhere + ".baseColorFactor";
        // Tested before the loop, which reads four elements by number.
        if (!factor->is_array() || factor->size() != 4)
            Fail(factorWhere + " is not 4 numbers.");
        for (int c = 0; c < 4; ++c) {
            result.baseColour[c] =
                float(Number((*factor)[c], factorWhere + "[" + std::to_string(c) + "]"));
        }
    }
    if (const Json* textureInfo = Member(*pbr, "baseColorTexture")) {
        const std::string infoWhere = pbrWhere + ".baseColorTexture";
        Object(*textureInfo, infoWhere);
        // Set 0 is TEXCOORD_0, the one set ReadPrimitive reads. A texture laid out by another set
        // would be drawn with the wrong coordinates.
        if (UnsignedMember(*textureInfo, "texCoord", 0, infoWhere) != 0)
            Decline();
        if (Member(*textureInfo, "extensions") != nullptr)
            Decline();
        const Json* index = Member(*textureInfo, "index");
        if (index == nullptr)
            Fail(infoWhere + " has no index.");
        const std::uint64_t textureNumber = Unsigned(*index, infoWhere + ".index");
        const Json& texture = Element(root, "textures", textureNumber, infoWhere);
        if (Member(texture, "extensions") != nullptr)
            Decline();
        const Json* source = Member(texture, "source");
        // A texture may leave out its source, for instance when an extension supplies the image,
        // so this is no failure.
        if (source == nullptr)
            Decline();
        const std::string textureWhere = Where("textures", textureNumber);
        const Json& image =
            Element(root, "images", Unsigned(*source, textureWhere + ".source"), textureWhere);
        const Json* uri = Member(image, "uri");
        // An image in a buffer or a data: URI is no file name.
        if (uri == nullptr || !uri->is_string())
            Decline();
        const std::string& name = uri->get_ref<const std::string&>();
        // The comparison looks at no more than the first five characters and copes with shorter
        // names: "a.png" is compared whole and differs.
        if (name.compare(0, 5, "data:") == 0 || !StaysInFolder(name))
            Decline();
        result.baseColourTexture = name;
    }
    return result;
}

// Gives the node's transform as 16 floats by rows, for column vectors: the translation sits at 3,
// 7 and 11 and the last row is 0, 0, 0, 1 unless a matrix says otherwise. The sums are done in
// doubles and rounded to float once, at the end.
std::array<float, 16> NodeTransform(const Json& node, const std::string& where) {
    std::array<float, 16> transform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const Json* matrix = Member(node, "matrix");
    const Json* t = Member(node, "translation");
    const Json* r = Member(node, "rotation");
    const Json* s = Member(node, "scale");
    // Writes exactly `count` values to `out`, which must have room for them. The array's size is
    // checked first, so a short list fails before anything is written.
    auto numbers = [&](const Json* value, const char* name, std::size_t count, double* out) {
        const std::string at = where + "." + name;
        if (!value->is_array() || value->size() != count) {
            Fail(at + " is not " + std::to_string(count) + " numbers.");
        }
        for (std::size_t i = 0; i < count; ++i)
            out[i] = Number((*value)[i], at);
    };
    if (matrix != nullptr) {
        // The two forms exclude each other in glTF, and with both there would be no telling which
        // one counts.
        if (t != nullptr || r != nullptr || s != nullptr) {
            Fail(where + " has both a matrix and a translation, rotation or scale.");
        }
        double m[16];
        numbers(matrix, "matrix", 16, m);
        // glTF lists the matrix by columns.
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                // Turns columns into rows: the x translation, number 12 in the file (column 3, row
                // 0), goes to place 3.
                transform[row * 4 + column] = float(m[column * 4 + row]);
            }
        }
        return transform;
    }
    // The parts a node leaves out keep these values, which change nothing: no shift, no turn and a
    // scale of 1.
    double translation[3] = {0, 0, 0}, rotation[4] = {0, 0, 0, 1}, scale[3] = {1, 1, 1};
    if (t != nullptr)
        numbers(t, "translation", 3, translation);
    if (r != nullptr)
        numbers(r, "rotation", 4, rotation);
    if (s != nullptr)
        numbers(s, "scale", 3, scale);
    const double length = std::sqrt(rotation[0] * rotation[0] + rotation[1] * rotation[1] +
                                    rotation[2] * rotation[2] + rotation[3] * rotation[3]);
    // The matrix below is a pure rotation just for a quaternion of length 1, so (0, 0, 0, 2)
    // becomes (0, 0, 0, 1). One of length 0 is left alone, as dividing would give NaN; its zeros
    // then make the identity matrix.
    if (length > 0 && std::isfinite(length)) {
        for (double& q : rotation)
            q /= length;
    }
    const double x = rotation[0], y = rotation[1], z = rotation[2], w = rotation[3];
    // The usual matrix of a unit quaternion. A quarter turn about z, (0, 0, 0.7071, 0.7071), gives
    // the rows (0, -1, 0), (1, 0, 0) and (0, 0, 1), up to rounding.
    const double rot[3][3] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
        {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
        {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)},
    };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Scaling the columns applies the scale before the rotation, and the translation comes
            // last, as glTF orders them. A scale of (2, 1, 1) doubles the first column alone.
            transform[row * 4 + column] = float(rot[row][column] * scale[column]);
        }
        transform[row * 4 + 3] = float(translation[row]);
    }
    return transform;
}

// Glance at the document's top: what this reader leaves to the library.
void DeclineWhatIsNotRead(const Json& root) {
    // Runs before anything else is resolved, so a file meant for the library does not fail first
    // over a detail. Any version that starts with "2." goes on, "2.0" and "2.1" alike.
    const Json* asset = Member(root, "asset");
    const Json* version = asset == nullptr ? nullptr : Member(*asset, "version");
    if (version == nullptr || !version->is_string() ||
        version->get_ref<const std::string&>().compare(0, 2, "2.") != 0) {
        Decline();  // glTF 1.0, or no version to tell
    }
    for (const char* declined :
         {"extensionsRequired", "skins", "animations", "cameras", "extensions"}) {
        // An empty array says nothing and is let through. Any other value declines, even an empty
        // object, since the test asks for an array.
        const Json* value = Member(root, declined);
        if (value != nullptr && !(value->is_array() && value->empty()))
            Decline();
    }
}

// Declines a document that uses an extension this reader does not read.
// Material extensions live on materials, which are declined when they have
// any; the n-gon encoding lays polygons out as plain triangles, which is how
// both this reader and the library read them.
void DeclineUnreadExtensions(const Json& root) {
    const Json* used = Member(root, "extensionsUsed");
    if (used == nullptr)
        return;
    for (const Json& name : Array(*used, "extensionsUsed")) {
        if (!name.is_string())
            Fail("extensionsUsed holds what is not a text.");
        const std::string& text = name.get_ref<const std::string&>();
        // The prefix has 14 characters, so "KHR_materials_unlit" passes by its start. Being listed
        // is harmless by itself: a material that carries an extension still declines in
        // ReadMaterial.
        if (text != "FB_ngon_encoding" && text.compare(0, 14, "KHR_materials_") != 0)
            Decline();
    }
}

// The meshes and materials in the order of the library's reader: meshes as
// a walk of the node tree meets them, children before their parent (those
// no node uses are left out, as the library leaves them out), then the
// materials in the order of their first use by those meshes and a default
// one for meshes that name none (there is always one).
// `fileOrder`, when given, gets the file's number of each mesh, in the
// scene's order.
void OrderAsTheLibrary(CompactScene& scene, std::vector<CompactMaterial>& fileMaterials,
                       std::uint32_t noMaterial, std::vector<std::uint32_t>* fileOrder) {
    // Marks a mesh or material that has no new number yet.
    const auto none = std::uint32_t(-1);
    std::vector<std::vector<std::uint32_t>> children(scene.nodes.size());
    // Node 0 is the root and has no parent, so the loop starts at 1. ReadDocument gives each later
    // node a parent that stands before it, and siblings keep their order because nodes are taken
    // by rising number.
    for (std::size_t n = 1; n < scene.nodes.size(); ++n) {
        children[std::size_t(scene.nodes[n].parent)].push_back(std::uint32_t(n));
    }
    std::vector<std::uint32_t> newMesh(scene.meshes.size(), none);
    std::vector<CompactMesh> meshes;
    // (node, children visited so far)
    std::vector<std::pair<std::uint32_t, std::size_t>> stack;
    if (!scene.nodes.empty())
        stack.push_back({0, 0});
    while (!stack.empty()) {
        const std::uint32_t node = stack.back().first;
        // A node stays on the stack until its last child is done, and its own meshes are numbered
        // after that. The counter moves on before the child is pushed, so the walk goes on with
        // the next one when it comes back.
        if (stack.back().second < children[node].size()) {
            const std::uint32_t child = children[node][stack.back().second++];
            stack.push_back({child, 0});
            continue;
        }
        stack.pop_back();
        for (std::uint32_t& mesh : scene.nodes[node].meshes) {
            // A mesh is moved at its first use, and later uses find its new number. If the root
            // uses mesh 0 and its child mesh 1, the child comes first: mesh 1 becomes 0, mesh 0
            // becomes 1, and `fileOrder` holds 1, 0.
            if (newMesh[mesh] == none) {
                newMesh[mesh] = std::uint32_t(meshes.size());
                meshes.push_back(std::move(scene.meshes[mesh]));
                if (fileOrder != nullptr)
                    fileOrder->push_back(mesh);
            }
            // The node's list is rewritten in place from the file's numbers to the scene's.
            mesh = newMesh[mesh];
        }
    }
    // Replaces the old list, and with it drops the meshes no node reached.
    scene.meshes = std::move(meshes);

    std::vector<std::uint32_t> newMaterial(fileMaterials.size(), none);
    for (CompactMesh& mesh : scene.meshes) {
        // The mark is no index into `newMaterial`, so these meshes wait for the loop after this
        // one.
        if (mesh.material == noMaterial)
            continue;
        if (newMaterial[mesh.material] == none) {
            newMaterial[mesh.material] = std::uint32_t(scene.materials.size());
            scene.materials.push_back(std::move(fileMaterials[mesh.material]));
        }
        mesh.material = newMaterial[mesh.material];
    }
    // The default material's number is the count of used materials, known once the loop above has
    // finished. With two in use it is number 2.
    for (CompactMesh& mesh : scene.meshes) {
        if (mesh.material == noMaterial)
            mesh.material = std::uint32_t(scene.materials.size());
    }
    // Appended after the numbers are given out, so it lands at the number set above.
    scene.materials.emplace_back();
}

// The scene of a document; with Arrays::LeftOut, its meshes without their
// arrays, `primitives` the JSON of each mesh as the file numbers them, and
// `fileOrder` as OrderAsTheLibrary gives it.
CompactScene ReadDocument(const Json& root, const ReadSource& source,
                          std::optional<std::string_view> glbBinary, Arrays arrays = Arrays::Read,
                          std::vector<const Json*>* primitivesOut = nullptr,
                          std::vector<std::uint32_t>* fileOrder = nullptr) {
    if (!root.is_object())
        Fail("the document is not a JSON object.");
    DeclineWhatIsNotRead(root);
    DeclineUnreadExtensions(root);
    // Made after the declines, so a file left to the library has no buffers decoded or mapped. It
    // lives until the end of this call; the meshes' arrays hold copies and do not need it.
    const Buffers buffers(root, source, glbBinary);
    CompactScene scene;

    const Json& materials = TopArray(root, "materials");
    std::vector<CompactMaterial> fileMaterials;
    fileMaterials.reserve(materials.size());
    // All materials are read, used or not, so an unused one can still fail or decline the whole
    // file. Their numbers stay the file's until OrderAsTheLibrary runs.
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const std::string where = Where("materials", i);
        fileMaterials.push_back(ReadMaterial(root, Object(materials[i], where), where));
    }
    const auto noMaterial = std::uint32_t(-1);

    const Json& meshes = TopArray(root, "meshes");
    // Mesh m owns the compact meshes from firstPrimitive[m] up to, but not including,
    // firstPrimitive[m + 1]. Meshes with 2, 0 and 1 primitives give 0, 2, 2, 3; the extra entry
    // closes the last range.
    std::vector<std::uint32_t> firstPrimitive(meshes.size() + 1, 0);
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        const std::string where = Where("meshes", m);
        const Json& mesh = Object(meshes[m], where);
        if (Member(mesh, "weights") != nullptr || Member(mesh, "extensions") != nullptr)
            Decline();
        const Json* primitivesValue = Member(mesh, "primitives");
        if (primitivesValue == nullptr)
            Fail(where + " has no primitives.");
        const Json& primitives = Array(*primitivesValue, where + ".primitives");
        const std::string name = NameOr(mesh, where, where);
        firstPrimitive[m] = std::uint32_t(scene.meshes.size());
        for (std::size_t p = 0; p < primitives.size(); ++p) {
            const std::string primitiveWhere = where + ".primitives[" + std::to_string(p) + "]";
            const Json& json = Object(primitives[p], primitiveWhere);
            CompactMesh primitive =
                ReadPrimitive(root, buffers, json, primitiveWhere, noMaterial, source, arrays);
            // Pushed in step with scene.meshes, so both share one numbering until the meshes are
            // reordered. The pointers lead into `root`, which has to outlive them.
            if (primitivesOut != nullptr)
                primitivesOut->push_back(&json);
            // A mesh "wheel" with two primitives becomes "wheel-0" and "wheel-1"; with one it
            // stays "wheel". A mesh without a name is called by its place, such as "meshes[4]".
            primitive.name = primitives.size() == 1 ? name : name + "-" + std::to_string(p);
            scene.meshes.push_back(std::move(primitive));
        }
        firstPrimitive[m + 1] = std::uint32_t(scene.meshes.size());
    }

    // The scene's root nodes: the default scene's, else the first scene's,
    // else every node that is no node's child.
    const Json& nodes = TopArray(root, "nodes");
    std::vector<std::uint64_t> roots;
    const Json& scenes = TopArray(root, "scenes");
    const Json* sceneIndex = Member(root, "scene");
    if (sceneIndex != nullptr || !scenes.empty()) {
        const std::uint64_t number = sceneIndex == nullptr ? 0 : Unsigned(*sceneIndex, "scene");
        const Json& chosen = Element(root, "scenes", number, "scene");
        NameOr(chosen, "", Where("scenes", number));  // checked as the library checks it
        if (const Json* list = Member(chosen, "nodes")) {
            const std::string where = Where("scenes", number) + ".nodes";
            for (const Json& node : Array(*list, where))
                roots.push_back(Unsigned(node, where));
        }
    } else {
        std::vector<bool> isChild(nodes.size(), false);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (const Json* children = Member(nodes[i], "children")) {
                for (const Json& child : Array(*children, Where("nodes", i) + ".children")) {
                    const std::uint64_t c = Unsigned(child, Where("nodes", i) + ".children");
                    // A child number beyond the list is passed over here, as it can mark nothing.
                    // If the walk below reaches its parent, Element fails with a text that names
                    // the place.
                    if (c < nodes.size())
                        isChild[c] = true;
                }
            }
        }
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (!isChild[i])
                roots.push_back(i);
        }
    }

    // Depth first, each node after its parent and children in their order,
    // without recursion (a file may nest nodes deeply).
    struct Pending {
        std::uint64_t node;
        std::int32_t parent;  // in scene.nodes
        std::string namedBy;  // "nodes[2].children", for a failure's text
    };
    std::vector<Pending> stack;
    std::vector<bool> reached(nodes.size(), false);
    // The compact tree has one root at node 0. Several roots, or none, are put under a node of our
    // own, while a single root takes that place itself with the parent -1.
    const bool ownRoot = roots.size() != 1;
    if (ownRoot) {
        CompactNode top;
        top.name = "ROOT";
        scene.nodes.push_back(std::move(top));
    }
    // Pushed last to first, because the stack gives back the newest entry first.
    for (std::size_t i = roots.size(); i-- > 0;) {
        stack.push_back({roots[i], ownRoot ? 0 : -1, "the scene"});
    }
    while (!stack.empty()) {
        // Moved out before the pop, and before new children are pushed onto the same stack.
        const Pending pending = std::move(stack.back());
        stack.pop_back();
        const std::string where = Where("nodes", pending.node);
        const Json& node = Element(root, "nodes", pending.node, pending.namedBy);
        // Element has just checked that the number is in range, so the look-up holds. Refusing a
        // second visit catches a node with two parents as well as a cycle, and so makes the walk
        // end.
        if (reached[pending.node])
            Fail("the node tree reaches " + where + " more than once.");
        reached[pending.node] = true;
        for (const char* declined : {"camera", "skin", "weights", "extensions"}) {
            if (Member(node, declined) != nullptr)
                Decline();
        }
        CompactNode compact;
        compact.name = NameOr(node, where, where);
        compact.parent = pending.parent;
        compact.transform = NodeTransform(node, where);
        if (const Json* mesh = Member(node, "mesh")) {
            const std::uint64_t m = Unsigned(*mesh, where + ".mesh");
            Element(root, "meshes", m, where);
            // A node that uses a mesh of three primitives gets three compact meshes. The numbers
            // are still the file's and are rewritten in OrderAsTheLibrary.
            for (std::uint32_t k = firstPrimitive[m]; k < firstPrimitive[m + 1]; ++k) {
                compact.meshes.push_back(k);
            }
        }
        // The place this node is about to take, noted for its children. Parents thus stand before
        // their children, which OrderAsTheLibrary relies on.
        const auto self = std::int32_t(scene.nodes.size());
        scene.nodes.push_back(std::move(compact));
        if (const Json* children = Member(node, "children")) {
            const Json& list = Array(*children, where + ".children");
            for (std::size_t c = list.size(); c-- > 0;) {
                stack.push_back(
                    {Unsigned(list[c], where + ".children"), self, where + ".children"});
            }
        }
    }
    // Has to come last: it moves meshes and materials out of their file order, and firstPrimitive
    // no longer fits them afterwards.
    OrderAsTheLibrary(scene, fileMaterials, noMaterial, fileOrder);
    return scene;
}

// ---- the comparison of a file with a scene, without a second scene ----

// Whether `expected` holds, to the bit, the values the accessor's elements
// make: `components` each, value c of an element `value(element, c)`.
template <class Value>
bool SameValues(const CompactArray<float>& expected, const AccessorData& data, int components,
                const ReadSource& source, Value value) {
    // The size is settled first, since the runs read `expected` without a bounds test.
    if (expected.size() != data.count * std::size_t(components))
        return false;
    return InRuns(source, data, [&](std::size_t first, std::size_t count) {
        const unsigned char* element = data.bytes + first * data.stride;
        const float* want = expected.data() + first * std::size_t(components);
        for (std::size_t i = 0; i < count; ++i, element += data.stride) {
            for (int c = 0; c < components; ++c, ++want) {
                const float got = value(element, c);
                // Compares bits and not values: 0.0 and -0.0 count as different, and a NaN matches
                // a NaN with the same bits.
                if (std::memcmp(&got, want, sizeof got) != 0)
                    return false;
            }
        }
        return true;
    });
}

// The same of the values ReadComponents takes.
bool SameComponents(const CompactArray<float>& expected, const AccessorData& data, int components,
                    const ReadSource& source) {
    // Packed floats are compared a block at a time, where ReadComponents would copy them as a
    // block.
    if (data.componentType == kFloat && data.components == components &&
        data.stride == 4 * std::size_t(components)) {
        return expected.size() == data.count * std::size_t(components) &&
               InRuns(source, data, [&](std::size_t first, std::size_t count) {
                   return std::memcmp(expected.data() + first * std::size_t(components),
                                      data.bytes + first * data.stride, count * data.stride) == 0;
               });
    }
    return SameValues(expected, data, components, source, [&](const unsigned char* element, int c) {
        return ComponentAt(data, element, c);
    });
}

// Whether a primitive's faces are `expected`'s, as BuildFaces makes them.
bool SameFaces(const Json& root, const Buffers& buffers, const Json& primitive,
               std::size_t vertexCount, const std::string& where, const ReadSource& source,
               const CompactMesh& expected) {
    const std::uint64_t mode = UnsignedMember(primitive, "mode", 4, where);
    // BuildFaces fills in no faceSizes, so a mesh that has any cannot match what a read would
    // make.
    if (!expected.faceSizes.empty() || expected.cornersPerFace != CornersOfMode(mode, where))
        return false;
    const Json* indexAccessor = Member(primitive, "indices");
    if (mode != 0 && mode != 1 && mode != 4) {
        // Strips, loops and fans, rare in files of any size: made as a read
        // makes them.
        CompactMesh faces;
        // This may decline or fail, for example on a strip of two vertices; JsonHoldsExactly turns
        // either into a plain false.
        BuildFaces(mode, PrimitiveIndices(root, buffers, primitive, vertexCount, where, source),
                   faces, where);
        return faces.indices == expected.indices;
    }
    // Points, lines and triangles: the file's order itself.
    const std::size_t each = mode == 0 ? 1 : mode == 1 ? 2 : 3;
    // Asks what BuildFaces asks, whole faces and at least one of them. It also makes both lists
    // equally long, so the loops below can index `expected.indices` freely.
    const auto sameCount = [&](std::size_t n) {
        return n != 0 && n % each == 0 && expected.indices.size() == n;
    };
    if (indexAccessor == nullptr) {
        if (!sameCount(vertexCount))
            return false;
        // Without an accessor a read counts the vertices up from 0, so each index has to equal its
        // own place.
        for (std::size_t i = 0; i < vertexCount; ++i) {
            if (expected.indices[i] != i)
                return false;
        }
        return true;
    }
    const AccessorData data =
        ResolveAccessor(root, buffers, Unsigned(*indexAccessor, where + ".indices"), where);
    // PrimitiveIndices would fail on such an accessor; here it is enough to say that the two do
    // not match.
    if (data.components != 1 || data.normalized ||
        (data.componentType != kUnsignedByte && data.componentType != kUnsignedShort &&
         data.componentType != kUnsignedInt) ||
        !sameCount(data.count)) {
        return false;
    }
    return InRuns(source, data, [&](std::size_t first, std::size_t count) {
        const unsigned char* element = data.bytes + first * data.stride;
        for (std::size_t i = first; i < first + count; ++i, element += data.stride) {
            const std::uint32_t index = UnsignedAt(element, data.componentType);
            // An index that names no vertex counts as a difference even when `expected` holds the
            // same number, because a read of this file would fail on it.
            if (index >= vertexCount || index != expected.indices[i])
                return false;
        }
        return true;
    });
}

// Whether a primitive, which ReadPrimitive read without its arrays, makes
// `expected`'s arrays and faces.
bool PrimitiveHoldsExactly(const Json& root, const Buffers& buffers, const Json& primitive,
                           const ReadSource& source, const CompactMesh& expected) {
    // Used just in the text of a failure, which JsonHoldsExactly drops, so it need not say which
    // primitive is meant.
    const std::string where = "a primitive";
    // Taken without a null test: ReadDocument has already put this primitive through
    // ReadPrimitive, which ends the read when the attributes or POSITION are missing. The
    // `accessor` helper below likewise needs a name that is present.
    const Json& attributes = *Member(primitive, "attributes");
    const auto accessor = [&](const char* name) {
        return ResolveAccessor(root, buffers, Unsigned(*Member(attributes, name), where), where);
    };
    const AccessorData positions = accessor("POSITION");
    if (!SameComponents(expected.positions, positions, 3, source))
        return false;
    // An attribute the file lacks reads as an empty array, so `expected` must have none either.
    // The same rule holds for colours and texture coordinates below.
    if (Member(attributes, "NORMAL") == nullptr) {
        if (!expected.normals.empty())
            return false;
    } else if (!SameComponents(expected.normals, accessor("NORMAL"), 3, source)) {
        return false;
    }
    if (Member(attributes, "COLOR_0") == nullptr) {
        if (!expected.colours.empty())
            return false;
    } else {
        const AccessorData data = accessor("COLOR_0");
        // Three components read with an alpha of 1, as ReadPrimitive reads them.
        const bool same = data.components == 4
                              ? SameComponents(expected.colours, data, 4, source)
                              : SameValues(expected.colours, data, 4, source,
                                           [&](const unsigned char* element, int c) {
                                               // Component 3 is not asked of the accessor, because
                                               // a three-component element ends before it and the
                                               // read would reach into the bytes after.
                                               return c < 3 ? ComponentAt(data, element, c) : 1.0f;
                                           });
        if (!same)
            return false;
    }
    if (Member(attributes, "TEXCOORD_0") == nullptr) {
        if (!expected.textureCoordinates.empty())
            return false;
    } else {
        const AccessorData data = accessor("TEXCOORD_0");
        // v counted from the image's bottom, as ReadPrimitive turns it.
        if (!SameValues(expected.textureCoordinates, data, 2, source,
                        [&](const unsigned char* element, int c) {
                            // Converted to float first and then turned, in the steps ReadPrimitive
                            // takes, so that rounding gives the same bits.
                            const float value = ComponentAt(data, element, c);
                            return c == 1 ? 1.0f - value : value;
                        })) {
            return false;
        }
    }
    return SameFaces(root, buffers, primitive, positions.count, where, source, expected);
}

// Whether the document's scene has `expected`'s geometry to the bit: the
// node tree with its transforms, and every mesh's arrays and faces.
// Names and materials are not compared: a save's comparison looks at the
// geometry alone.
bool DocumentHoldsExactly(const Json& root, const ReadSource& source,
                          std::optional<std::string_view> glbBinary, const CompactScene& expected) {
    if (!root.is_object())
        return false;
    std::vector<const Json*> primitives;
    std::vector<std::uint32_t> fileOrder;
    // Runs every check of a real read but copies no array, which spares the memory of a second
    // scene. Whatever ends a read ends the comparison too, as an exception.
    const CompactScene shape =
        ReadDocument(root, source, glbBinary, Arrays::LeftOut, &primitives, &fileOrder);
    if (shape.meshes.size() != expected.meshes.size() ||
        shape.nodes.size() != expected.nodes.size()) {
        return false;
    }
    for (std::size_t n = 0; n < shape.nodes.size(); ++n) {
        const CompactNode& ours = shape.nodes[n];
        const CompactNode& theirs = expected.nodes[n];
        // Nodes are compared by number and meshes by their scene numbers, so `expected` has to be
        // in the order a read gives: nodes depth first, meshes as OrderAsTheLibrary numbers them.
        // The same tree in another order does not match.
        if (ours.parent != theirs.parent || ours.meshes != theirs.meshes ||
            std::memcmp(ours.transform.data(), theirs.transform.data(), sizeof ours.transform) !=
                0) {
            return false;
        }
    }
    // The buffers ReadDocument made ended with that call, so the accessors need their own here.
    const Buffers buffers(root, source, glbBinary);
    for (std::size_t m = 0; m < shape.meshes.size(); ++m) {
        // `primitives` follows the file's order and `shape` the scene's, and fileOrder leads from
        // one to the other. With fileOrder holding 1, 0, scene mesh 0 is checked against
        // primitives[1].
        if (shape.meshes[m].cornersPerFace != expected.meshes[m].cornersPerFace ||
            !PrimitiveHoldsExactly(root, buffers, *primitives[fileOrder[m]], source,
                                   expected.meshes[m])) {
            return false;
        }
    }
    return true;
}

// False covers more than a difference: JSON that does not parse, a document that fails and one
// left to the library all give it too. A true answer therefore means that this reader would take
// the file and get this geometry.
bool JsonHoldsExactly(std::string_view text, const ReadSource& source,
                      std::optional<std::string_view> glbBinary, const CompactScene& expected) {
    try {
        const Json root = Json::parse(text.begin(), text.end());
        return DocumentHoldsExactly(root, source, glbBinary, expected);
    } catch (const Json::exception&) {
        return false;
    } catch (const ReadFailure&) {
        return false;
    } catch (const ReadDeclined&) {
        return false;
    }
}

// Parses the text and reads the document, and is where the exceptions of a read turn into results.
// `jsonStart` is the offset of `text` in the file, used to place a syntax error.
Expected<std::optional<CompactScene>> ReadJson(std::string_view text, const ReadSource& source,
                                               std::optional<std::string_view> glbBinary,
                                               std::size_t jsonStart) {
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& error) {
        // The parser counts bytes from 1, and 0 means no position, so one is taken off when there
        // is something to take it from. Byte 5 of a text that starts at 20 is reported as byte 24.
        return Failure{"byte " + std::to_string(jsonStart + error.byte - (error.byte > 0)) +
                       ": the JSON document is not valid."};
    } catch (const Json::out_of_range&) {
        // A number beyond a double's range: valid JSON, which the library
        // may read in its own way.
        return std::optional<CompactScene>();
    }
    try {
        return std::optional<CompactScene>(ReadDocument(root, source, glbBinary));
    } catch (const ReadFailure& failure) {
        std::string text = failure.text;
        return Failure{std::move(text)};
    } catch (const ReadDeclined&) {
        return std::optional<CompactScene>();
    }
}

}  // namespace

Expected<std::optional<CompactScene>> ReadGltf(const ReadSource& source) {
    // A binary file named .gltf is left to the library.
    if (source.bytes.substr(0, 4) == "glTF")
        return std::optional<CompactScene>();
    // The text is the whole file, so positions need no shift, and there is no binary chunk to
    // offer.
    return ReadJson(source.bytes, source, std::nullopt, 0);
}

// Passes on what SplitGlb found: its failure as it stands, or an empty optional for a container
// left to the library.
Expected<std::optional<CompactScene>> ReadGlb(const ReadSource& source) {
    Expected<std::optional<GlbChunks>> chunks = SplitGlb(source.bytes);
    if (!chunks)
        return chunks.failure();
    if (!*chunks)
        return std::optional<CompactScene>();
    // The JSON text starts at byte 20, after the 12 bytes of the file's header and the 8 of the
    // chunk's own.
    return ReadJson((*chunks)->json, source, (*chunks)->binary, 20);
}

// Refuses the same binary files that ReadGltf leaves to the library, so both agree on what this
// reader handles.
bool GltfHoldsExactly(const ReadSource& source, const CompactScene& expected) {
    if (source.bytes.substr(0, 4) == "glTF")
        return false;
    return JsonHoldsExactly(source.bytes, source, std::nullopt, expected);
}

// A container that cannot be split, or is left to the library, simply does not match; the reason
// is not passed on.
bool GlbHoldsExactly(const ReadSource& source, const CompactScene& expected) {
    Expected<std::optional<GlbChunks>> chunks = SplitGlb(source.bytes);
    if (!chunks || !*chunks)
        return false;
    return JsonHoldsExactly((*chunks)->json, source, (*chunks)->binary, expected);
}

}  // namespace TavoHost
