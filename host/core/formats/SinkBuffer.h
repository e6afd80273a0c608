#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "ByteSink.h"

namespace TavoHost {

// On a host of this byte order, values are in memory as the binary formats
// hold them, so a writer may put an array's bytes as they lie.
constexpr bool kLittleEndianHost = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// Gathers the many small pieces a writer produces into large writes to a
// sink, and formats numbers the way the formats need them: text numbers
// that read back to the same value, binary numbers in little-endian order.
// Flush must be called once the writer is done; the destructor drops what
// is left, because a failing sink must not throw from it.
class SinkBuffer {
  public:
    explicit SinkBuffer(ByteSink& sink) : sink_(sink) {}
    SinkBuffer(const SinkBuffer&) = delete;
    SinkBuffer& operator=(const SinkBuffer&) = delete;

    void Bytes(const void* data, std::size_t size);
    void Text(std::string_view text) { Bytes(text.data(), text.size()); }
    void Char(char c) {
        if (used_ == kCapacity) {
            Flush();
        }
        buffer_[used_++] = c;
    }
    // Shortest decimal form that reads back to the same float.
    void Decimal(float value);
    void Decimal(std::uint64_t value);

    // Inline, since binary writers call them once per value: byte by byte,
    // which compilers make one store on a little-endian machine.
    void LittleEndian(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        LittleEndian(bits);
    }
    void LittleEndian(std::uint32_t value) { PutLittleEndian(value); }
    void LittleEndian(std::uint16_t value) { PutLittleEndian(value); }
    void LittleEndian(std::uint8_t value) { Char(static_cast<char>(value)); }
    // A few floats (a vertex's record) at one check for room.
    template <std::size_t count>
    void LittleEndian(const float (&values)[count]) {
        static_assert(count * sizeof(float) <= kCapacity, "fits the buffer");
        char* out = Reserve(sizeof values);
        for (std::size_t v = 0; v < count; ++v) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &values[v], sizeof bits);
            for (std::size_t i = 0; i < sizeof bits; ++i) {
                out[4 * v + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
            }
        }
        used_ += sizeof values;
    }

    // `count` records of `size` bytes each (no more than the buffer holds),
    // many at one check for room: `fill(out, first, n)` puts the records
    // `first` to `first + n` at `out`.
    template <class Fill>
    void Records(std::size_t count, std::size_t size, Fill&& fill) {
        for (std::size_t first = 0; first < count;) {
            std::size_t room = (kCapacity - used_) / size;
            if (room == 0) {
                Flush();
                room = kCapacity / size;
            }
            const std::size_t n = room < count - first ? room : count - first;
            fill(buffer_ + used_, first, n);
            used_ += n * size;
            first += n;
        }
    }

    void Flush();

  private:
    static constexpr std::size_t kCapacity = 1 << 16;
    // Room for the longest number a single call formats.
    static constexpr std::size_t kNumberRoom = 32;
    char* Reserve(std::size_t size) {
        if (size > kCapacity - used_) {
            Flush();
        }
        return buffer_ + used_;
    }
    template <typename Unsigned>
    void PutLittleEndian(Unsigned value) {
        char* out = Reserve(sizeof value);
        for (std::size_t i = 0; i < sizeof value; ++i) {
            out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        }
        used_ += sizeof value;
    }

    ByteSink& sink_;
    std::size_t used_ = 0;
    char buffer_[kCapacity];
};

}  // namespace TavoHost
