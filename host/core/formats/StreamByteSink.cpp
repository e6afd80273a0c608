/*
 * Writes bytes to a stream opened through the given file system, turning a failed open or a short
 * write into an exception.
 */
#include "StreamByteSink.h"

#include <assimp/IOStream.hpp>

#include <stdexcept>

namespace TavoHost {

StreamByteSink::StreamByteSink(Assimp::IOSystem& io, const std::string& path)
    : io_(io), stream_(io.Open(path.c_str(), "wb")) {
    if (stream_ == nullptr) {
        throw std::runtime_error("cannot create \"" + path + "\"");
    }
}

StreamByteSink::~StreamByteSink() {
    if (stream_ != nullptr) {
        io_.Close(stream_);
    }
}

void StreamByteSink::Write(const void* data, std::size_t size) {
    if (stream_ == nullptr) {
        throw std::logic_error("write to a closed file");
    }
    if (size != 0 && stream_->Write(data, 1, size) != size) {
        throw std::runtime_error("a write failed");
    }
}

void StreamByteSink::Close() {
    Assimp::IOStream* stream = stream_;
    // Cleared before closing, so neither the destructor nor a second Close closes the stream
    // again, and a later Write throws.
    stream_ = nullptr;
    if (stream != nullptr) {
        io_.Close(stream);
    }
}

}  // namespace TavoHost
