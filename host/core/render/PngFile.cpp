/*
 * Turns a picture into PNG bytes held in memory, then hands them to the whole-file writer. libpng
 * calls back into the functions here to deliver output and report errors, and both kinds of
 * callback reach the same PngOutput through libpng's user pointers. Encoding finishes before the
 * target is passed on, so a picture that cannot be encoded never reaches the writing step.
 */
#include "PngFile.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <new>

#include "FailureText.h"
#include "StagedSave.h"
#include "WholeFileWrite.h"

namespace TavoHost {
namespace {

// Shared by the write and error callbacks; it must outlive the png_struct that points to it.
struct PngOutput {
    std::vector<std::uint8_t>* bytes;
    char message[256];
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    bool stored = true;
    try {
        output->bytes->insert(output->bytes->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        stored = false;  // no exception may cross libpng; it jumps out below
    }
    // The jump waits until the handler has ended, since leaving a catch block by longjmp would
    // skip the release of the caught exception.
    if (!stored) {
        png_error(png, "there is not enough memory for the picture");
    }
}

void NoFlush(png_structp) {}

void KeepMessage(png_structp png, png_const_charp message) {
    auto* output = static_cast<PngOutput*>(png_get_error_ptr(png));
    // Cuts a long message to 255 characters and its terminator. libpng requires that an error
    // handler does not return, hence the jump.
    std::snprintf(output->message, sizeof output->message, "%s", message);
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// libpng reports failures by a long jump back here; nothing between the
// setjmp and the jump needs a destructor run.
bool Encode(const RgbImage& image, PngOutput& output) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, KeepMessage, IgnoreWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Covers both failures: info is also null when png is.
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(output.message, sizeof output.message, "libpng could not start");
        return false;
    }
    // Neither png nor info changes after this point, so both still hold valid values when the jump
    // comes back.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &output, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        // Rows are packed at 3 bytes per pixel without padding, just as 8-bit RGB without
        // interlacing expects them.
        png_write_row(png, image.At(0, y));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

Expected<std::vector<std::uint8_t>> EncodePng(const RgbImage& image) {
    std::vector<std::uint8_t> bytes;
    PngOutput output{&bytes, {}};
    if (!Encode(image, output)) {
        return Failure{output.message};
    }
    return bytes;
}

Expected<void> WritePngFile(const RgbImage& image, const SaveTarget& target,
                            const std::string& displayName) {
    const Expected<std::vector<std::uint8_t>> bytes = EncodePng(image);
    if (!bytes) {
        return Prefixed(CannotWrite(displayName), bytes.failure());
    }
    return WriteWholeFile(target, displayName, *bytes);
}

}  // namespace TavoHost
