#include "HeadlessCore.h"

#include <optional>

#include "CoreInstallation.h"
#include "CorePlugins.h"
#include "FilePath.h"
#include "HeadlessSessionMgr.h"
#include "ScriptPluginLoader.h"

namespace TavoHost {

struct HeadlessCore::Impl {
    HeadlessSessionMgr sessionMgr;
    CorePlugins plugins;
    ScriptPluginLoader scriptPlugins;
    ViewSettings viewSettings;

    std::optional<TavoCore::CoreInstallation> installation;
};

HeadlessCore::HeadlessCore() : impl_(std::make_unique<Impl>()) {}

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
        error = L"Nothing is bound to " + hotkey.GetCanonical() + L".";
        return false;
    }
    Brennic::AScriptEngine* engine = impl_->sessionMgr.Shell().GetScriptEngine();
    if (engine == nullptr) {
        error = L"There is no script engine to run " + *call + L".";
        return false;
    }
    if (!engine->RunScript(*call, L"hotkey " + hotkey.GetCanonical())) {
        error = engine->GetLastErrorMessage();
        return false;
    }
    return true;
}

void HeadlessCore::FireRay(const ZELVizCore::Ray& ray) {
    impl_->sessionMgr.Session().FireRay(ray);
}

ViewSettings& HeadlessCore::GetViewSettings() {
    return impl_->viewSettings;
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

TavoCore::SessionMgr& HeadlessCore::GetSessionMgr() {
    return impl_->sessionMgr;
}

TavoCore::ASession& HeadlessCore::GetSession() {
    return impl_->sessionMgr.Session();
}

}  // namespace TavoHost
