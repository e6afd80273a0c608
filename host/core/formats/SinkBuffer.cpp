#include "SinkBuffer.h"

#include <charconv>
#include <cstring>

namespace TavoHost {
namespace {

bool HostIsLittleEndian() {
    const std::uint16_t probe = 1;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

template <typename Unsigned>
void PutLittleEndian(Unsigned value, char* out) {
    if (HostIsLittleEndian()) {
        std::memcpy(out, &value, sizeof value);
        return;
    }
    for (std::size_t i = 0; i < sizeof value; ++i) {
        out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

}  // namespace

void SinkBuffer::Bytes(const void* data, std::size_t size) {
    if (size > kCapacity - used_) {
        Flush();
        if (size >= kCapacity) {
            sink_.Write(data, size);
            return;
        }
    }
    std::memcpy(buffer_ + used_, data, size);
    used_ += size;
}

char* SinkBuffer::Reserve(std::size_t size) {
    if (size > kCapacity - used_) {
        Flush();
    }
    return buffer_ + used_;
}

void SinkBuffer::Decimal(float value) {
    char* out = Reserve(kNumberRoom);
    used_ += std::to_chars(out, out + kNumberRoom, value).ptr - out;
}

void SinkBuffer::Decimal(std::uint64_t value) {
    char* out = Reserve(kNumberRoom);
    used_ += std::to_chars(out, out + kNumberRoom, value).ptr - out;
}

void SinkBuffer::LittleEndian(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    LittleEndian(bits);
}

void SinkBuffer::LittleEndian(std::uint32_t value) {
    PutLittleEndian(value, Reserve(sizeof value));
    used_ += sizeof value;
}

void SinkBuffer::LittleEndian(std::uint16_t value) {
    PutLittleEndian(value, Reserve(sizeof value));
    used_ += sizeof value;
}

void SinkBuffer::Flush() {
    if (used_ != 0) {
        const std::size_t size = used_;
        used_ = 0;
        sink_.Write(buffer_, size);
    }
}

}  // namespace TavoHost
