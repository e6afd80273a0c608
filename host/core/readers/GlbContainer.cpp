/*
 * Cuts a binary glTF file into its JSON and BIN chunks without copying: the views in the result
 * point into the caller's bytes, which must outlive them. The 12-byte header is checked first,
 * then a loop walks the chunks, where 8 bytes of size and type precede the content. A malformed
 * file gives a Failure whose text starts with a byte offset, another container version an empty
 * optional.
 */
#include "GlbContainer.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace TavoHost {

namespace {

constexpr std::uint32_t kMagic = 0x46546C67;      // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t kBinChunk = 0x004E4942;   // "BIN\0"

// Puts the value together byte by byte, so it depends neither on the machine's byte order nor on
// alignment. The caller makes sure that four bytes are there.
std::uint32_t LittleEndian32(std::string_view bytes, std::size_t at) {
    unsigned char b[4];
    std::memcpy(b, bytes.data() + at, 4);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
}

Failure At(std::size_t byte, const std::string& what) {
    return Failure{"byte " + std::to_string(byte) + ": " + what};
}

}  // namespace

Expected<std::optional<GlbChunks>> SplitGlb(std::string_view bytes) {
    if (bytes.size() < 12) {
        return At(0, "the file has " + std::to_string(bytes.size()) +
                         " bytes, fewer than the 12 of a binary glTF header.");
    }
    if (LittleEndian32(bytes, 0) != kMagic) {
        return At(0, "the file does not start with the binary glTF mark \"glTF\".");
    }
    if (LittleEndian32(bytes, 4) != 2)
        return std::optional<GlbChunks>();
    const std::uint32_t length = LittleEndian32(bytes, 8);
    if (length != bytes.size()) {
        return At(8, "the header gives a length of " + std::to_string(length) +
                         " bytes, but the file has " + std::to_string(bytes.size()) + ".");
    }
    GlbChunks chunks;
    std::size_t at = 12;
    for (int chunk = 0; at < bytes.size(); ++chunk) {
        if (bytes.size() - at < 8) {
            return At(at,
                      "the file ends inside the header of chunk " + std::to_string(chunk) + ".");
        }
        const std::uint32_t size = LittleEndian32(bytes, at);
        const std::uint32_t type = LittleEndian32(bytes, at + 4);
        // At least 8 bytes are left here, so the subtraction cannot wrap, whereas a sum with size
        // could in a 32-bit std::size_t. In a file of 40 bytes, the chunk at byte 12 may hold at
        // most 20.
        if (size > bytes.size() - at - 8) {
            return At(at, "chunk " + std::to_string(chunk) + " has " + std::to_string(size) +
                              " bytes, but " + std::to_string(bytes.size() - at - 8) +
                              " are left.");
        }
        const std::string_view content = bytes.substr(at + 8, size);
        if (chunk == 0) {
            if (type != kJsonChunk)
                return At(at + 4, "the first chunk is not the JSON chunk.");
            chunks.json = content;
        } else if (chunk == 1 && type == kBinChunk) {
            chunks.binary = content;
        } else if (type == kJsonChunk || type == kBinChunk) {
            return At(at + 4, "chunk " + std::to_string(chunk) + " repeats a JSON or BIN chunk.");
        }
        // Chunks of other types are for extensions, to be skipped.
        at += 8 + std::size_t(size);
    }
    if (at == 12)
        return At(12, "the file has no JSON chunk.");
    return std::optional<GlbChunks>(chunks);
}

}  // namespace TavoHost
