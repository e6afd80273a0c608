#include "HeadlessCore.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "CoreInstallation.h"
#include "CorePlugins.h"
#include "FilePath.h"
#include "HeadlessSessionMgr.h"
#include "PngFile.h"
#include "RenderStyle.h"
#include "SaveTarget.h"
#include "ScriptPluginLoader.h"
#include "TavoCoreHost/HotkeyAccess.h"
#include "TextEncoding.h"

namespace TavoHost {

struct HeadlessCore::Impl {
    HeadlessSessionMgr sessionMgr;
    CorePlugins plugins;
    ScriptPluginLoader scriptPlugins;
    ViewSettings viewSettings;

    std::optional<TavoCore::CoreInstallation> installation;
};

HeadlessCore::HeadlessCore() : impl_(std::make_unique<Impl>()) {
    Impl& impl = *impl_;
    impl.sessionMgr.Session().GetView3D()->SetStyleSource(
        [&impl] { return StyleOf(impl.viewSettings); });
}

HeadlessCore::~HeadlessCore() {
    Uninstall();
}

void HeadlessCore::Install() {
    if (!impl_->installation) {
        impl_->installation.emplace(Parts());
    }
}

void HeadlessCore::Uninstall() {
    impl_->installation.reset();
}

TavoCore::CoreParts HeadlessCore::Parts() {
    return {&impl_->sessionMgr, &impl_->plugins, &impl_->scriptPlugins};
}

void HeadlessCore::SetScriptEngine(Brennic::AScriptEngine* engine) {
    impl_->sessionMgr.Shell().SetScriptEngine(engine);
}

void HeadlessCore::SetQuitHandler(std::function<void()> handler) {
    impl_->sessionMgr.Application().SetQuitHandler(std::move(handler));
}

void HeadlessCore::AddScriptCommand(const std::wstring& dottedName, const std::wstring& callForm,
                                    const std::wstring& description) {
    impl_->sessionMgr.Extensions().AddScriptCommand(dottedName, callForm, description);
}

bool HeadlessCore::PressKey(const std::wstring& combination, std::wstring& error) {
    const TavoCore::Hotkey hotkey(combination);
    if (!hotkey.IsValid()) {
        error = Quoted(combination) + L" is not a valid key combination.";
        return false;
    }
    const std::optional<std::wstring> call =
        impl_->sessionMgr.Session().GetController()->BoundCall(hotkey);
    if (!call) {
        error = L"Nothing is bound to " + GetCanonical(hotkey) + L".";
        return false;
    }
    Brennic::AScriptEngine* engine = impl_->sessionMgr.Shell().GetScriptEngine();
    if (engine == nullptr) {
        error = L"There is no script engine to run " + *call + L".";
        return false;
    }
    if (!engine->RunScript(*call, L"hotkey " + GetCanonical(hotkey))) {
        error = engine->GetLastErrorMessage();
        return false;
    }
    return true;
}

void HeadlessCore::FireRay(const ZELVizCore::Ray& ray) {
    impl_->sessionMgr.Session().FireRay(ray);
}

bool HeadlessCore::PickAt(int x, int y, std::wstring& error) {
    HeadlessView& view = *impl_->sessionMgr.Session().GetView3D();
    if (x < 0 || x >= view.Width() || y < 0 || y >= view.Height()) {
        error = L"The pixel (" + std::to_wstring(x) + L", " + std::to_wstring(y) +
                L") lies outside the picture of " + std::to_wstring(view.Width()) + L" x " +
                std::to_wstring(view.Height()) + L" pixels.";
        return false;
    }
    const HeadlessView::Pick pick = view.PickAt(x, y);
    ZELVizCore::Ray ray;
    const Point3* triples[2] = {&pick.ray.origin, &pick.ray.direction};
    float* fields[2] = {ray.origin, ray.direction};
    for (int i = 0; i < 2; ++i) {
        fields[i][0] = static_cast<float>(triples[i]->x);
        fields[i][1] = static_cast<float>(triples[i]->y);
        fields[i][2] = static_cast<float>(triples[i]->z);
    }
    ray.parameter = pick.distance ? *pick.distance : -1.0;
    FireRay(ray);
    return true;
}

bool HeadlessCore::SaveViewImage(const std::wstring& fileName, int width, int height,
                                 std::wstring& error) {
    if (!HeadlessView::IsValidSize(width, height)) {
        error = L"A picture of " + std::to_wstring(width) + L" x " + std::to_wstring(height) +
                L" pixels cannot be made: each side must be 1 to " +
                std::to_wstring(HeadlessView::kMaxSide) + L" pixels.";
        return false;
    }
    // Before rendering, so that a name that cannot be written leaves the view
    // as it was.
    std::filesystem::path path;
    SaveTarget target;
    if (!ToFileSystemPath(fileName, path, error) ||
        !FindSaveTarget(path, fileName, target, error)) {
        return false;
    }
    const RgbImage* image = nullptr;
    try {
        image = &impl_->sessionMgr.Session().GetView3D()->RenderImage(width, height);
    } catch (const std::runtime_error& failure) {
        error =
            L"Cannot render " + Quoted(fileName) + L": " + TavoCore::Utf8ToUtf16(failure.what());
        return false;
    }
    return WritePngFile(*image, target, fileName, error);
}

HeadlessCamera& HeadlessCore::GetCamera() {
    return impl_->sessionMgr.Session().GetView3D()->Camera();
}

bool HeadlessCore::LastPictureShowsContent() {
    return impl_->sessionMgr.Session().GetView3D()->LastFrameShowsContent();
}

ViewSettings& HeadlessCore::GetViewSettings() {
    return impl_->viewSettings;
}

HeadlessView& HeadlessCore::GetView() {
    return *impl_->sessionMgr.Session().GetView3D();
}

bool HeadlessCore::HasBinding(const std::wstring& combination) const {
    const TavoCore::Hotkey hotkey(combination);
    return hotkey.IsValid() &&
           impl_->sessionMgr.Session().GetController()->BoundCall(hotkey).has_value();
}

const std::wstring& HeadlessCore::DocumentFileName() const {
    return impl_->sessionMgr.Session().DocumentFileName();
}

std::vector<HeadlessCore::Extension> HeadlessCore::GetExtensions() const {
    std::vector<Extension> extensions;
    for (const auto& record : impl_->sessionMgr.Extensions().Extensions()) {
        extensions.push_back({record.nameParts, record.arguments, record.description});
    }
    return extensions;
}

void HeadlessCore::SetTessellationParameters(double sag, double step, double maxAngle) {
    impl_->sessionMgr.Session().GetContentRenderer()->SetParameters(sag, step, maxAngle);
}

void HeadlessCore::SetSaveEncoding(FileEncoding encoding) {
    impl_->sessionMgr.Session().SetSaveEncoding(encoding);
}

void HeadlessCore::SetHistoryBudget(std::size_t bytes) {
    impl_->sessionMgr.Session().Document().SetHistoryBudget(bytes);
}

DocumentStats HeadlessCore::GetDocumentStats() {
    return StatsOf(impl_->sessionMgr.Session().Document().GetContent().get());
}

TavoCore::SessionMgr& HeadlessCore::GetSessionMgr() {
    return impl_->sessionMgr;
}

TavoCore::ASession& HeadlessCore::GetSession() {
    return impl_->sessionMgr.Session();
}

}  // namespace TavoHost
