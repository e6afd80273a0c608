/*
 * Owns the session manager, the plug-in parts and the view settings, and turns requests from
 * outside into calls on them. Install hands pointers to the first three to a CoreInstallation,
 * which lasts until Uninstall or destruction. Key presses, picks and picture saves check their
 * input before they act and report a problem as a Failure with a readable text. The other methods
 * mostly forward to the session, its view or the extension registry.
 */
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

    // Declared last so that it is destroyed first, while the parts whose addresses it was given
    // still exist.
    std::optional<TavoCore::CoreInstallation> installation;
};

HeadlessCore::HeadlessCore() : impl_(std::make_unique<Impl>()) {
    Impl& impl = *impl_;
    // The callback refers to the heap-allocated Impl, whose address stays fixed for the core's
    // lifetime. It works the style out afresh on each call, so a change made through
    // GetViewSettings counts the next time the view asks.
    impl.sessionMgr.Session().GetView3D()->SetStyleSource(
        [&impl] { return StyleOf(impl.viewSettings); });
}

HeadlessCore::~HeadlessCore() {
    Uninstall();
}

void HeadlessCore::Install() {
    // A repeated call keeps the current installation; after Uninstall a new one is made.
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
    // PressKey asks the same shell for its engine and fails while that is null.
    impl_->sessionMgr.Shell().SetScriptEngine(engine);
}

void HeadlessCore::SetQuitHandler(std::function<void()> handler) {
    impl_->sessionMgr.Application().SetQuitHandler(std::move(handler));
}

void HeadlessCore::AddScriptCommand(const std::wstring& dottedName, const std::wstring& callForm,
                                    const std::wstring& description) {
    impl_->sessionMgr.Extensions().AddScriptCommand(dottedName, callForm, description);
}

Expected<void> HeadlessCore::PressKey(const std::wstring& combination) {
    const TavoCore::Hotkey hotkey(combination);
    if (!hotkey.IsValid()) {
        // Quoted while it is UTF-16, so that a lone surrogate where a long
        // text is cut is dropped as before.
        return Failure{TavoCore::Utf16ToUtf8(Quoted(combination)) +
                       " is not a valid key combination."};
    }
    // BoundCall returns a copy, so the text stays valid even if the script that runs below rebinds
    // or removes this very hotkey.
    const std::optional<std::wstring> call =
        impl_->sessionMgr.Session().GetController()->BoundCall(hotkey);
    if (!call) {
        return Failure{"Nothing is bound to " + TavoCore::Utf16ToUtf8(GetCanonical(hotkey)) + "."};
    }
    Brennic::AScriptEngine* engine = impl_->sessionMgr.Shell().GetScriptEngine();
    if (engine == nullptr) {
        return Failure{"There is no script engine to run " + TavoCore::Utf16ToUtf8(*call) + "."};
    }
    // The second argument labels the run with the canonical combination, not with the spelling the
    // caller used.
    if (!engine->RunScript(*call, L"hotkey " + GetCanonical(hotkey))) {
        return Failure{TavoCore::Utf16ToUtf8(engine->GetLastErrorMessage())};
    }
    return {};
}

void HeadlessCore::FireRay(const ZELVizCore::Ray& ray) {
    impl_->sessionMgr.Session().FireRay(ray);
}

Expected<void> HeadlessCore::PickAt(int x, int y) {
    HeadlessView& view = *impl_->sessionMgr.Session().GetView3D();
    // Pixels count from 0, so in a view 800 wide x may be 0 to 799, and 800 is refused. The limits
    // are the view's current size, which need not be that of a picture requested later.
    if (x < 0 || x >= view.Width() || y < 0 || y >= view.Height()) {
        return Failure{"The pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") lies outside the picture of " + std::to_string(view.Width()) + " x " +
                       std::to_string(view.Height()) + " pixels."};
    }
    const HeadlessView::Pick pick = view.PickAt(x, y);
    ZELVizCore::Ray ray;
    // Pairs each source triple with its target array, so that one loop narrows origin and
    // direction to float.
    const Point3* triples[2] = {&pick.ray.origin, &pick.ray.direction};
    float* fields[2] = {ray.origin, ray.direction};
    for (int i = 0; i < 2; ++i) {
        fields[i][0] = static_cast<float>(triples[i]->x);
        fields[i][1] = static_cast<float>(triples[i]->y);
        fields[i][2] = static_cast<float>(triples[i]->z);
    }
    // A pick without a distance is sent as -1, and the ray is still fired, so receivers must check
    // the sign before using the parameter.
    ray.parameter = pick.distance ? *pick.distance : -1.0;
    FireRay(ray);
    return {};
}

Expected<void> HeadlessCore::SaveViewImage(const std::string& fileName, int width, int height) {
    if (!HeadlessView::IsValidSize(width, height)) {
        return Failure{"A picture of " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels cannot be made: each side must be 1 to " +
                       std::to_string(HeadlessView::kMaxSide) + " pixels."};
    }
    // Before rendering, so that a name that cannot be written leaves the view
    // as it was.
    const Expected<std::filesystem::path> path = FileSystemPath(fileName);
    if (!path) {
        return path.failure();
    }
    const Expected<SaveTarget> target = FindSaveTarget(*path, fileName);
    if (!target) {
        return target.failure();
    }
    // A pointer, because the reference that RenderImage returns has to outlive the try block; the
    // picture is not copied.
    const RgbImage* image = nullptr;
    try {
        image = &impl_->sessionMgr.Session().GetView3D()->RenderImage(width, height);
    } catch (const std::runtime_error& failure) {
        return Failure{"Cannot render " + Quoted(fileName) + ": " + failure.what()};
    }
    return WritePngFile(*image, *target, fileName);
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
    // An invalid combination counts as unbound and is not looked up.
    return hotkey.IsValid() &&
           impl_->sessionMgr.Session().GetController()->BoundCall(hotkey).has_value();
}

const std::wstring& HeadlessCore::DocumentFileName() const {
    return impl_->sessionMgr.Session().DocumentFileName();
}

std::vector<HeadlessCore::Extension> HeadlessCore::GetExtensions() const {
    std::vector<Extension> extensions;
    // Copies each record in order of first registration, so the result stays unchanged when
    // scripts register more extensions later.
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
    // StatsOf runs within the same full expression, so a handle returned by GetContent lives until
    // it is done with the raw pointer.
    return StatsOf(impl_->sessionMgr.Session().Document().GetContent().get());
}

TavoCore::SessionMgr& HeadlessCore::GetSessionMgr() {
    return impl_->sessionMgr;
}

TavoCore::ASession& HeadlessCore::GetSession() {
    return impl_->sessionMgr.Session();
}

}  // namespace TavoHost
