#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ByteSink.h"

namespace TavoHost {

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

    void LittleEndian(float value);
    void LittleEndian(std::uint32_t value);
    void LittleEndian(std::uint16_t value);
    void LittleEndian(std::uint8_t value) { Char(static_cast<char>(value)); }

    void Flush();

  private:
    static constexpr std::size_t kCapacity = 1 << 16;
    // Room for the longest number a single call formats.
    static constexpr std::size_t kNumberRoom = 32;
    char* Reserve(std::size_t size);

    ByteSink& sink_;
    std::size_t used_ = 0;
    char buffer_[kCapacity];
};

}  // namespace TavoHost
