/*
 * Gathers small pieces in a fixed buffer and hands them to the sink in the order they came, so
 * buffered bytes go out before a block too large to buffer.
 */
#include "SinkBuffer.h"

#include <charconv>
#include <cstring>

namespace TavoHost {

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

void SinkBuffer::Decimal(float value) {
    char* out = Reserve(kNumberRoom);
    used_ += std::to_chars(out, out + kNumberRoom, value).ptr - out;
}

void SinkBuffer::Decimal(std::uint64_t value) {
    char* out = Reserve(kNumberRoom);
    used_ += std::to_chars(out, out + kNumberRoom, value).ptr - out;
}

void SinkBuffer::Flush() {
    if (used_ != 0) {
        const std::size_t size = used_;
        // Emptied before the write, so that after a throwing sink a later flush does not send the
        // same bytes again.
        used_ = 0;
        sink_.Write(buffer_, size);
    }
}

}  // namespace TavoHost
