/*
 * Reads PNG files into RGB pictures with libpng and compares their pixels with expected colours.
 * ColourNear reports one pixel with a message for the test log, while IsColour is a plain yes or
 * no that can serve as the predicate ShareOf runs over a whole picture.
 */
#include "PictureChecks.h"

#include <png.h>

#include <cstdlib>

namespace TavoTest {

using TavoHost::Color;
using TavoHost::RgbImage;

RgbImage ReadPng(const std::filesystem::path& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    RgbImage image;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        return image;
    }
    // Must be set before PNG_IMAGE_SIZE, which depends on it: at three bytes a pixel, a 10 by 4
    // picture needs 120 bytes.
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means tightly packed rows. A failure here drops the size and the partly
    // filled pixels together.
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        return RgbImage();
    }
    return image;
}

::testing::AssertionResult ColourNear(const RgbImage& image, int x, int y, const Color& expected,
                                      int tolerance) {
    const std::uint8_t* p = image.At(x, y);
    const int channels[3] = {expected.red, expected.green, expected.blue};
    for (int i = 0; i < 3; ++i) {
        if (std::abs(p[i] - channels[i]) > tolerance) {
            return ::testing::AssertionFailure()
                   << "pixel (" << x << ", " << y << ") is " << int(p[0]) << ", " << int(p[1])
                   << ", " << int(p[2]) << "; expected " << expected.red << ", " << expected.green
                   << ", " << expected.blue;
        }
    }
    return ::testing::AssertionSuccess();
}

bool IsColour(const std::uint8_t* pixel, const Color& colour) {
    return std::abs(pixel[0] - colour.red) <= 2 && std::abs(pixel[1] - colour.green) <= 2 &&
           std::abs(pixel[2] - colour.blue) <= 2;
}

double ShareOf(const RgbImage& image, const std::function<bool(const std::uint8_t*)>& counts) {
    int counted = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            counted += counts(image.At(x, y)) ? 1 : 0;
        }
    }
    // The cast keeps the fraction: 1 pixel of 4 gives 0.25, not 0.
    return static_cast<double>(counted) / (image.width * image.height);
}

}  // namespace TavoTest
