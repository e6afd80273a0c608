/*
 * Loads the bytes behind a glTF document's buffers and resolves accessors to checked positions in
 * them. The Buffers constructor takes each buffer from the BIN chunk, a base64 data URI or a file
 * in the source's folder, and keeps one view per buffer. ResolveAccessor then goes from accessor
 * to buffer view to buffer and checks that the elements fit before it hands out a pointer. That
 * pointer leads into storage held by Buffers or into the BIN chunk, so both must outlive the
 * AccessorData. The code after a Fail or Decline relies on neither of them returning.
 */
#include "GltfBuffers.h"

#include <cstdint>

namespace TavoHost {
namespace Gltf {

namespace {

// The answer -1 covers line breaks, spaces and a '=' that is not stripped as padding, so
// DecodeBase64 refuses a text that contains them.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

constexpr std::string_view kDataScheme = "data:";

// The payload of a base64 data: URI, or nullopt for one in another encoding.
std::optional<std::string_view> Base64Payload(std::string_view uri) {
    const std::size_t comma = uri.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    // The marker must end the header: "data:text/plain;base64,TWFu" has the payload "TWFu", while
    // a header with something after ";base64" counts as another encoding.
    const std::string_view header = uri.substr(0, comma);
    constexpr std::string_view marker = ";base64";
    if (header.size() < marker.size() || header.substr(header.size() - marker.size()) != marker) {
        return std::nullopt;
    }
    return uri.substr(comma + 1);
}

// Answers 0 for an unknown code, which ResolveAccessor turns into a failure.
int ComponentSize(int componentType) {
    switch (componentType) {
        case 5120:  // byte
        case 5121:  // unsigned byte
            return 1;
        case 5122:  // short
        case 5123:  // unsigned short
            return 2;
        case 5125:  // unsigned int
        case 5126:  // float
            return 4;
        default:
            return 0;
    }
}

int ComponentCount(const std::string& type) {
    if (type == "SCALAR")
        return 1;
    if (type == "VEC2")
        return 2;
    if (type == "VEC3")
        return 3;
    if (type == "VEC4")
        return 4;
    if (type == "MAT2")
        return 4;
    if (type == "MAT3")
        return 9;
    if (type == "MAT4")
        return 16;
    return 0;
}

}  // namespace

// Collects 6 bits per character and emits a byte as soon as 8 are held. For "TWFu", held goes to
// 6, then 12 leaves 4, 10 leaves 2 and 8 leaves 0, which gives the three bytes "Man".
std::optional<std::string> DecodeBase64(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t bits = 0;
    int held = 0;
    std::size_t end = text.size();
    // Strips at most two padding signs; a third stays in the text and fails as an invalid
    // character.
    while (end > 0 && text[end - 1] == '=' && text.size() - end < 2)
        --end;
    // A single character left over carries 6 bits, too few for a byte. Two or three left over give
    // one or two bytes, so a text without its padding is accepted.
    if (end % 4 == 1)
        return std::nullopt;
    for (std::size_t i = 0; i < end; ++i) {
        const int value = Base64Value(text[i]);
        if (value < 0)
            return std::nullopt;
        // Bits already emitted are not cleared: they move up and drop out of the unsigned value,
        // and the mask below cuts them off. At most 12 bits are still needed at a time.
        bits = (bits << 6) | std::uint32_t(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes.push_back(char((bits >> held) & 0xFF));
        }
    }
    return bytes;
}

// Judges the text alone, without looking at the disk, and refuses when in doubt: "a/../b.bin" is
// refused although it would end up inside the folder. "a..b" passes, since only a whole segment
// ".." counts.
bool StaysInFolder(std::string_view uri) {
    if (uri.empty() || uri.front() == '/' || uri.front() == '\\')
        return false;
    // A scheme ("http:", "file:") or a drive letter ("C:").
    if (uri.find(':') != std::string_view::npos)
        return false;
    // Percent-encoded names would need decoding, which may hide a "..".
    if (uri.find('%') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // With a separator at the end, start equals the size once more: the last segment is then
    // empty, and the next start lies past the size and ends the loop.
    while (start <= uri.size()) {
        std::size_t end = uri.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = uri.size();
        if (uri.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

Buffers::Buffers(const Json& root, const ReadSource& source,
                 std::optional<std::string_view> glbBinary) {
    const Json& buffers = TopArray(root, "buffers");
    views_.reserve(buffers.size());
    // Room for all buffers up front keeps the strings where they are. A short std::string can hold
    // its characters inside itself, so a reallocation would leave earlier entries of views_
    // pointing at freed memory.
    decoded_.reserve(buffers.size());
    files_.reserve(buffers.size());
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        const std::string where = Where("buffers", i);
        const Json& buffer = Object(buffers[i], where);
        const Json* lengthValue = Member(buffer, "byteLength");
        if (lengthValue == nullptr)
            Fail(where + " has no byteLength.");
        const std::uint64_t length = Unsigned(*lengthValue, where + ".byteLength");
        std::string_view bytes;
        const Json* uriValue = Member(buffer, "uri");
        if (uriValue == nullptr) {
            // Only the first buffer of a .glb file can be its BIN chunk.
            if (i != 0 || !glbBinary)
                Fail(where + " has no uri, and no BIN chunk holds it.");
            bytes = *glbBinary;
        } else {
            if (!uriValue->is_string())
                Fail(where + ".uri is not a text.");
            const std::string& uri = uriValue->get_ref<const std::string&>();
            if (uri.compare(0, kDataScheme.size(), kDataScheme) == 0) {
                const std::optional<std::string_view> payload = Base64Payload(uri);
                if (!payload)
                    Decline();  // a data: URI in another encoding
                std::optional<std::string> decoded = DecodeBase64(*payload);
                if (!decoded)
                    Fail(where + ": the data URI's payload is not valid base64.");
                decoded_.push_back(std::move(*decoded));
                // The view is taken from the stored string, not from the local one, whose
                // characters may have lived in the local object itself.
                bytes = decoded_.back();
            } else {
                // Names that leave the folder, absolute ones, other schemes,
                // and a read without a folder go to the library, which has
                // its own rules for them.
                if (source.folder.empty() || !StaysInFolder(uri))
                    Decline();
                Expected<MappedFile> file = MappedFile::Open(source.folder / uri);
                if (!file) {
                    Fail(where + " names the file \"" + uri +
                         "\", which cannot be read: " + file.failure().text);
                }
                files_.push_back(std::move(*file));
                bytes = files_.back().Bytes();
            }
        }
        // Holding more than byteLength is fine, as with a BIN chunk padded at its end. The view is
        // cut to the declared length, so that later range checks do not count the surplus.
        if (bytes.size() < length) {
            Fail(where + " has a byteLength of " + std::to_string(length) + ", but holds " +
                 std::to_string(bytes.size()) + " bytes.");
        }
        views_.push_back(bytes.substr(0, length));
    }
}

// The parameter `from` names the element that holds the reference, so that the message points at
// the place to correct.
std::string_view Buffers::Bytes(std::uint64_t index, const std::string& from) const {
    if (index >= views_.size()) {
        Fail(from + " names " + Where("buffers", index) + ", but there are " +
             std::to_string(views_.size()) + ".");
    }
    return views_[index];
}

AccessorData ResolveAccessor(const Json& root, const Buffers& buffers, std::uint64_t index,
                             const std::string& from) {
    AccessorData data;
    data.where = Where("accessors", index);
    const Json& accessor = Element(root, "accessors", index, from);
    const std::string& where = data.where;
    // Sparse accessors and accessors without a buffer view (all zeros) are
    // not built here.
    if (Member(accessor, "sparse") != nullptr)
        Decline();
    const Json* viewIndex = Member(accessor, "bufferView");
    if (viewIndex == nullptr)
        Decline();

    const Json* componentType = Member(accessor, "componentType");
    if (componentType == nullptr)
        Fail(where + " has no componentType.");
    // The cap comes before the narrowing to int, so that a huge number cannot wrap into a known
    // code: 4294972422 would become 5126 in 32 bits, but is capped at 1048576 and refused below.
    data.componentType =
        int(std::min<std::uint64_t>(Unsigned(*componentType, where + ".componentType"), 1u << 20));
    const int componentSize = ComponentSize(data.componentType);
    if (componentSize == 0) {
        Fail(where + " has the componentType " + std::to_string(data.componentType) +
             ", which glTF 2.0 does not know.");
    }
    const Json* type = Member(accessor, "type");
    if (type == nullptr || !type->is_string())
        Fail(where + " has no type.");
    data.components = ComponentCount(type->get_ref<const std::string&>());
    if (data.components == 0) {
        Fail(where + " has the type \"" + type->get_ref<const std::string&>() +
             "\", which glTF 2.0 does not know.");
    }
    if (const Json* normalized = Member(accessor, "normalized")) {
        if (!normalized->is_boolean())
            Fail(where + ".normalized is not true or false.");
        data.normalized = normalized->get<bool>();
    }
    const Json* countValue = Member(accessor, "count");
    if (countValue == nullptr)
        Fail(where + " has no count.");
    const std::uint64_t count = Unsigned(*countValue, where + ".count");
    const std::uint64_t offset = UnsignedMember(accessor, "byteOffset", 0, where);

    const std::uint64_t viewNumber = Unsigned(*viewIndex, where + ".bufferView");
    const std::string viewWhere = Where("bufferViews", viewNumber);
    const Json& view = Element(root, "bufferViews", viewNumber, where);
    const Json* bufferIndex = Member(view, "buffer");
    if (bufferIndex == nullptr)
        Fail(viewWhere + " has no buffer.");
    const std::string_view buffer =
        buffers.Bytes(Unsigned(*bufferIndex, viewWhere + ".buffer"), viewWhere);
    const Json* viewLengthValue = Member(view, "byteLength");
    if (viewLengthValue == nullptr)
        Fail(viewWhere + " has no byteLength.");
    const std::uint64_t viewLength = Unsigned(*viewLengthValue, viewWhere + ".byteLength");
    const std::uint64_t viewOffset = UnsignedMember(view, "byteOffset", 0, viewWhere);
    // The offset is checked first, so the subtraction cannot wrap. In a buffer of 100 bytes, a
    // view of 20 from byte 90 fails, because 20 is more than the 10 left.
    if (viewOffset > buffer.size() || viewLength > buffer.size() - viewOffset) {
        Fail(viewWhere + ": " + std::to_string(viewLength) + " bytes from byte " +
             std::to_string(viewOffset) + " do not fit in a buffer of " +
             std::to_string(buffer.size()) + " bytes.");
    }
    // Without a byteStride the elements lie packed: a VEC3 of floats has 3 * 4 = 12 bytes and a
    // stride of 12.
    const std::uint64_t elementSize = std::uint64_t(componentSize) * std::uint64_t(data.components);
    std::uint64_t stride = elementSize;
    if (const Json* strideValue = Member(view, "byteStride")) {
        stride = Unsigned(*strideValue, viewWhere + ".byteStride");
        if (stride < 4 || stride > 252 || stride % 4 != 0) {
            Fail(viewWhere + " has a byteStride of " + std::to_string(stride) +
                 ", where glTF 2.0 allows multiples of 4 from 4 to 252.");
        }
        if (stride < elementSize) {
            Fail(viewWhere + " has a byteStride of " + std::to_string(stride) + ", less than the " +
                 std::to_string(elementSize) + " bytes of an element of " + where + ".");
        }
    }
    // Both terms are bounded by the view's length (at most the buffer's
    // size), so the sums and the product below cannot overflow.
    const bool fits = offset <= viewLength &&
                      (count == 0 || (count <= viewLength && elementSize <= viewLength - offset &&
                                      (count - 1) * stride <= viewLength - offset - elementSize));
    // The last element needs its own bytes but no full stride after it: 3 elements of 12 bytes, 16
    // apart from byte 0, take 2 * 16 + 12 = 44 bytes, so a view of 44 is enough.
    if (!fits) {
        Fail(where + ": " + std::to_string(count) + " elements of " + std::to_string(elementSize) +
             " bytes, " + std::to_string(stride) + " apart from byte " + std::to_string(offset) +
             ", do not fit in the " + std::to_string(viewLength) + " bytes of " + viewWhere + ".");
    }
    // With a count of 0 this may point just past the view's end, so readers must go by count
    // before they read.
    data.bytes = reinterpret_cast<const unsigned char*>(buffer.data()) + viewOffset + offset;
    // Neither cast loses anything: count is at most the view's length, which fits in the buffer,
    // and stride is at most 252.
    data.count = std::size_t(count);
    data.stride = std::size_t(stride);
    return data;
}

}  // namespace Gltf
}  // namespace TavoHost
