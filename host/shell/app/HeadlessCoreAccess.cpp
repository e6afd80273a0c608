/*
 * Carries the shell's requests to the headless core and its camera. Its methods convert between
 * the shell's UTF-16 text and the core's UTF-8 where needed, and turn a failure into false with a
 * message in `error`.
 */
#include "app/HeadlessCoreAccess.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "HeadlessCamera.h"
#include "TextEncoding.h"

#include "WholeFileWrite.h"

namespace TavoShell {

void HeadlessCoreAccess::SetTessellationParameters(double sag, double step, double maxAngle) {
    core_.SetTessellationParameters(sag, step, maxAngle);
}

namespace {

// The core's answer as the shell's functions take it: its text in UTF-16.
bool Answered(const TavoHost::Expected<void>& result, std::wstring& error) {
    if (!result) {
        error = TavoCore::Utf8ToUtf16(result.failure().text);
    }
    return static_cast<bool>(result);
}

}  // namespace

bool HeadlessCoreAccess::PressKey(const std::wstring& combination, std::wstring& error) {
    return Answered(core_.PressKey(combination), error);
}

void HeadlessCoreAccess::FireRay(const ZELVizCore::Ray& ray) {
    core_.FireRay(ray);
}

bool HeadlessCoreAccess::SaveViewImage(const std::wstring& fileName, int width, int height,
                                       std::wstring& error) {
    return Answered(core_.SaveViewImage(TavoCore::Utf16ToUtf8(fileName), width, height), error);
}

bool HeadlessCoreAccess::PickAt(int x, int y, std::wstring& error) {
    return Answered(core_.PickAt(x, y), error);
}

// This core call reports failure by throwing, so it is turned into the same bool and message here.
// `shows` keeps its old value then, and exceptions other than runtime_error pass through.
bool HeadlessCoreAccess::LastPictureShowsContent(bool& shows, std::wstring& error) {
    try {
        shows = core_.LastPictureShowsContent();
        return true;
    } catch (const std::runtime_error& failure) {
        error = TavoCore::Utf8ToUtf16(failure.what());
        return false;
    }
}

// The pose is returned by value, so changing it moves nothing until it goes through SetCamera.
TavoHost::CameraPose HeadlessCoreAccess::GetCamera() {
    return core_.GetCamera().GetPose();
}

void HeadlessCoreAccess::SetCamera(const TavoHost::CameraPose& pose) {
    core_.GetCamera().SetPose(pose);
}

void HeadlessCoreAccess::FitCamera() {
    core_.GetCamera().FitContent();
}

void HeadlessCoreAccess::LookFromSide(TavoHost::ViewSide side) {
    core_.GetCamera().LookFromSide(side);
}

// Goes to WriteWholeFile and not through the core. The bytes of `utf8` are passed on unchanged,
// with no byte order mark or line ending added here; an empty string gives an empty vector.
bool HeadlessCoreAccess::WriteTextFile(const std::wstring& fileName, const std::string& utf8,
                                       std::wstring& error) {
    return Answered(TavoHost::WriteWholeFile(TavoCore::Utf16ToUtf8(fileName),
                                             std::vector<std::uint8_t>(utf8.begin(), utf8.end())),
                    error);
}

}  // namespace TavoShell
