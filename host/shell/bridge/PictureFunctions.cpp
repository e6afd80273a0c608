#include "bridge/PictureFunctions.h"

#include <stdexcept>
#include <string>

#include "HeadlessView.h"
#include "ModuleText.h"
#include "TextEncoding.h"
#include "bridge/ShellBinding.h"
#include "bridge/WriteLine.h"

namespace TavoShell {
namespace {

// A count of pixels or a pixel coordinate; the core checks it against the
// picture, this only keeps what the core gets an int it can name in its
// texts.
using PixelCount = IntegerFrom<1, TavoHost::HeadlessView::kMaxSide>;
using PixelCoordinate = IntegerFrom<0, TavoHost::HeadlessView::kMaxSide - 1>;

[[noreturn]] void ThrowCoreError(const CallContext& call, const std::wstring& error) {
    throw std::runtime_error(
        TavoCore::Utf16ToUtf8(TavoHost::WidenBytes(call.CallName()) + L": " + error));
}

void SaveViewImage(const CallContext& call, std::wstring path, PixelCount width,
                   PixelCount height) {
    std::wstring error;
    if (!call.Core().SaveViewImage(path, width.value, height.value, error)) {
        ThrowCoreError(call, error);
    }
    // Written all the same: a blank picture is a result, but rarely the one
    // that was meant.
    bool shows = false;
    if (!call.Core().LastPictureShowsContent(shows, error)) {
        ThrowCoreError(call, error);
    }
    if (!shows) {
        WriteLine(stderr, L"Warning: " + path +
                              L": the picture shows no content (the document is empty, or the "
                              L"camera looks away from it; View.fit() aims at it)");
    }
}

void PickAt(const CallContext& call, PixelCoordinate x, PixelCoordinate y) {
    std::wstring error;
    if (!call.Core().PickAt(x.value, y.value, error)) {
        ThrowCoreError(call, error);
    }
}

}  // namespace

std::vector<ShellFunction> PictureFunctions() {
    return {
        Bind<&SaveViewImage>(
            "View.saveImage", {"path", "width", "height"},
            "Renders the document through the camera at width x height pixels and writes the "
            "picture as a PNG file; warns on standard error when it shows no content."),
        Bind<&PickAt>(
            "Host.pickAt", {"x", "y"},
            "Fires a ray from the camera through pixel (x, y) of the last rendered picture, with "
            "the distance to the first triangle it hits; App.getPickRayEvent hands it out once."),
    };
}

}  // namespace TavoShell
