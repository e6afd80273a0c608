#include "bridge/PictureFunctions.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "HeadlessView.h"
#include "TextConversion.h"
#include "TextEncoding.h"

namespace TavoShell {
namespace {

using Tavo::AppScriptCommands::WidenBytes;

// A count of pixels or a pixel coordinate; the core checks it against the
// picture, this only keeps what the core gets an int it can name in its
// texts.
int PixelNumber(const Arguments& arguments, duk_idx_t index, const char* what, int lowest,
                int highest) {
    const double value = arguments.Required<double>(index);
    if (!(value >= lowest && value <= highest) || std::floor(value) != value) {
        throw ScriptRangeError(WidenBytes(arguments.CallName()) + L": " + WidenBytes(what) +
                               L" must be an integer from " + std::to_wstring(lowest) + L" to " +
                               std::to_wstring(highest));
    }
    return static_cast<int>(value);
}

[[noreturn]] void ThrowCoreError(const Arguments& arguments, const std::wstring& error) {
    throw std::runtime_error(
        TavoCore::Utf16ToUtf8(WidenBytes(arguments.CallName()) + L": " + error));
}

}  // namespace

duk_ret_t SaveViewImage(const Arguments& arguments) {
    constexpr int kMaxSide = TavoHost::HeadlessView::kMaxSide;
    const auto path = arguments.Required<std::wstring>(0);
    const int width = PixelNumber(arguments, 1, "width", 1, kMaxSide);
    const int height = PixelNumber(arguments, 2, "height", 1, kMaxSide);
    std::wstring error;
    if (!arguments.Core().SaveViewImage(path, width, height, error)) {
        ThrowCoreError(arguments, error);
    }
    return 0;
}

duk_ret_t PickAt(const Arguments& arguments) {
    constexpr int kLastPixel = TavoHost::HeadlessView::kMaxSide - 1;
    const int x = PixelNumber(arguments, 0, "x", 0, kLastPixel);
    const int y = PixelNumber(arguments, 1, "y", 0, kLastPixel);
    std::wstring error;
    if (!arguments.Core().PickAt(x, y, error)) {
        ThrowCoreError(arguments, error);
    }
    return 0;
}

}  // namespace TavoShell
