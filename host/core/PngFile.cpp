/*
 * Turns an RGB image into PNG bytes in memory and puts them on disk in one step. WritePngFile
 * encodes first, so an encoding failure touches no file. The bytes then go to a new file beside
 * the target, are synced, and are renamed over the target, which keeps its old content until that
 * moment. Inside the encoder, libpng's callbacks share one PngOutput, and errors leave by a long
 * jump.
 */
#include "PngFile.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <new>

#include "FilePath.h"
#include "TextEncoding.h"

namespace TavoHost {
namespace fs = std::filesystem;
namespace {

// Given to libpng both as its error pointer and as its output pointer. It does not own the byte
// vector; a message longer than 255 characters is cut off.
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
    // Raised only after the catch block has ended, since a long jump out of it would skip the
    // release of the caught exception.
    if (!stored) {
        png_error(png, "there is not enough memory for the picture");
    }
}

void NoFlush(png_structp) {}

// libpng requires that an error handler does not return, hence the jump to the setjmp in Encode.
void KeepMessage(png_structp png, png_const_charp message) {
    auto* output = static_cast<PngOutput*>(png_get_error_ptr(png));
    std::snprintf(output->message, sizeof output->message, "%s", message);
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// libpng reports failures by a long jump back here; nothing between the
// setjmp and the jump needs a destructor run.
bool Encode(const RgbImage& image, PngOutput& output) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, KeepMessage, IgnoreWarning);
    // Stays null when either structure could not be made, so one check covers both cases.
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(output.message, sizeof output.message, "libpng could not start");
        return false;
    }
    // Answers 0 when first called and 1 after a jump. Both pointers are set before this point and
    // not changed between here and a jump, so they still hold their values for the cleanup.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &output, AppendBytes, NoFlush);
    // Eight bits in each of three channels make rows of 3 * width bytes, 1920 for a width of 640.
    // At(0, y) has to point to that many contiguous bytes.
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        png_write_row(png, image.At(0, y));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// A write may store only a part: if 60 of 100 bytes went out, the next round starts at byte 60
// with 40 left. An interrupted call is repeated.
bool WriteAll(int descriptor, const std::vector<std::uint8_t>& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero counts as a failure too; otherwise the loop might never end.
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Opens a new file beside `target` under a name of its own; -1, with errno
// set, when none can be made. The file gets the permissions a new file of
// the user gets.
int CreateBeside(const fs::path& target, fs::path& created) {
    static std::atomic<unsigned> counter{0};
    // For a target a.png, process 42 and counter 0 the name is .a.png.writing-42-0. The same
    // folder keeps the later rename within one file system.
    const std::string stem =
        "." + target.filename().u8string() + ".writing-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = target.parent_path() / fs::u8path(stem + std::to_string(counter++));
        const int descriptor =
            ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL refuses a name that exists, and only that case tries the next number; other
        // errors end the search at once.
        if (descriptor >= 0 || errno != EEXIST) {
            return descriptor;
        }
    }
    return -1;
}

// Writes `bytes` to a new file in the folder of `target`; answers its path,
// or an empty one with `errorNumber` set.
fs::path WriteBeside(const fs::path& target, const std::vector<std::uint8_t>& bytes,
                     int& errorNumber) {
    fs::path created;
    const int descriptor = CreateBeside(target, created);
    if (descriptor < 0) {
        errorNumber = errno;
        return {};
    }
    bool complete = WriteAll(descriptor, bytes) && ::fsync(descriptor) == 0;
    // Saved before close, which may overwrite errno. A close error is reported only if everything
    // before it succeeded, so the first cause is kept.
    errorNumber = errno;
    if (::close(descriptor) != 0 && complete) {
        complete = false;
        errorNumber = errno;
    }
    if (!complete) {
        ::unlink(created.c_str());
        return {};
    }
    return created;
}

}  // namespace

bool EncodePng(const RgbImage& image, std::vector<std::uint8_t>& bytes, std::string& error) {
    bytes.clear();
    PngOutput output{&bytes, {}};
    if (!Encode(image, output)) {
        error = output.message;
        bytes.clear();
        return false;
    }
    return true;
}

bool WritePngFile(const RgbImage& image, const std::wstring& fileName, std::wstring& error) {
    fs::path target;
    if (!ToFileSystemPath(fileName, target, error)) {
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (!EncodePng(image, bytes, reason)) {
        error = L"Cannot write " + Quoted(fileName) + L": " + TavoCore::Utf8ToUtf16(reason);
        return false;
    }
    target = fs::absolute(target);
    std::error_code code;
    // A missing target gives false and goes on. A folder is refused here, before any temporary
    // file is written.
    if (fs::is_directory(target, code)) {
        error = L"Cannot write " + Quoted(fileName) + L": it is a folder.";
        return false;
    }
    int errorNumber = 0;
    const fs::path written = WriteBeside(target, bytes, errorNumber);
    if (written.empty()) {
        error = L"Cannot write " + Quoted(fileName) + L": " + SystemErrorText(errorNumber);
        return false;
    }
    fs::rename(written, target, code);
    if (code) {
        fs::remove(written, code);
        error = L"Cannot write " + Quoted(fileName) + L": " + SystemErrorText(code.value());
        return false;
    }
    return true;
}

}  // namespace TavoHost
