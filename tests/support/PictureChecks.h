#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>

#include "RgbImage.h"
#include "ViewSettings.h"

namespace TavoTest {

// The size and pixels of a PNG file, read back with libpng; an empty
// picture when the file is no PNG.
TavoHost::RgbImage ReadPng(const std::filesystem::path& path);

// Whether each channel of the pixel at (x, y) lies within `tolerance` of
// `expected`.
::testing::AssertionResult ColourNear(const TavoHost::RgbImage& image, int x, int y,
                                      const TavoHost::Color& expected, int tolerance);

// Within 2 of `colour` in each channel.
bool IsColour(const std::uint8_t* pixel, const TavoHost::Color& colour);

// The share of the picture's pixels that `counts` counts.
double ShareOf(const TavoHost::RgbImage& image,
               const std::function<bool(const std::uint8_t*)>& counts);

}  // namespace TavoTest
