#include "app/HeadlessCoreAccess.h"

namespace TavoShell {

void HeadlessCoreAccess::SetTessellationParameters(double sag, double step, double maxAngle) {
    core_.SetTessellationParameters(sag, step, maxAngle);
}

bool HeadlessCoreAccess::PressKey(const std::wstring& combination, std::wstring& error) {
    return core_.PressKey(combination, error);
}

void HeadlessCoreAccess::FireRay(const ZELVizCore::Ray& ray) {
    core_.FireRay(ray);
}

bool HeadlessCoreAccess::SaveViewImage(const std::wstring& fileName, int width, int height,
                                       std::wstring& error) {
    return core_.SaveViewImage(fileName, width, height, error);
}

bool HeadlessCoreAccess::PickAt(int x, int y, std::wstring& error) {
    return core_.PickAt(x, y, error);
}

}  // namespace TavoShell
