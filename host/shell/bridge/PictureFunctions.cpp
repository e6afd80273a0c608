#include "bridge/PictureFunctions.h"

#include <stdexcept>

#include "ModuleText.h"
#include "TextEncoding.h"

namespace TavoShell {
namespace {

[[noreturn]] void ThrowCoreError(const CallContext& call, const std::wstring& error) {
    throw std::runtime_error(
        TavoCore::Utf16ToUtf8(TavoHost::WidenBytes(call.CallName()) + L": " + error));
}

}  // namespace

void SaveViewImage(const CallContext& call, std::wstring path, PixelCount width,
                   PixelCount height) {
    std::wstring error;
    if (!call.Core().SaveViewImage(path, width.value, height.value, error)) {
        ThrowCoreError(call, error);
    }
}

void PickAt(const CallContext& call, PixelCoordinate x, PixelCoordinate y) {
    std::wstring error;
    if (!call.Core().PickAt(x.value, y.value, error)) {
        ThrowCoreError(call, error);
    }
}

}  // namespace TavoShell
