#include "app/HeadlessCoreAccess.h"

#include <cstdint>
#include <vector>

#include "WholeFileWrite.h"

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

bool HeadlessCoreAccess::WriteTextFile(const std::wstring& fileName, const std::string& utf8,
                                       std::wstring& error) {
    return TavoHost::WriteWholeFile(fileName, std::vector<std::uint8_t>(utf8.begin(), utf8.end()),
                                    error);
}

}  // namespace TavoShell
