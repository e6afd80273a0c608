#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TavoHost {

// A picture of 8-bit red, green and blue, the top row first, each row from
// left to right.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // 3 bytes per pixel

    const std::uint8_t* At(int x, int y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    }
};

}  // namespace TavoHost
