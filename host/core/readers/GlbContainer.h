#pragma once

#include <optional>
#include <string_view>

#include "Expected.h"

namespace TavoHost {

// The two chunks of a binary glTF file (.glb): its JSON document and its
// binary buffer, views into the file's bytes.
struct GlbChunks {
    std::string_view json;
    std::optional<std::string_view> binary;  // the BIN chunk, when there is one
};

// Splits a .glb file into its chunks, checking every length against the
// bytes there are. A container of another version than 2 (the binary form of
// glTF 1.0) is declined: nullopt.
Expected<std::optional<GlbChunks>> SplitGlb(std::string_view bytes);

}  // namespace TavoHost
