#pragma once

#include <cstddef>
#include <string>

#include "ByteSink.h"

namespace TavoTest {

// A writer's bytes, kept in memory for a test to look at.
class StringSink : public TavoHost::ByteSink {
  public:
    void Write(const void* data, std::size_t size) override {
        bytes.append(static_cast<const char*>(data), size);
    }
    std::string bytes;
};

}  // namespace TavoTest
