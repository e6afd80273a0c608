#include "HeadlessController.h"

#include <algorithm>
#include <utility>

namespace TavoHost {

void HeadlessController::AddListener(TavoCore::IControllerListener* listener) {
    if (listener != nullptr &&
        std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
        listeners_.push_back(listener);
    }
}

void HeadlessController::RemoveListener(TavoCore::IControllerListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void HeadlessController::AddHotkey(TavoCore::Hotkey* hotkey, std::wstring scriptCall) {
    std::unique_ptr<TavoCore::Hotkey> owned(hotkey);
    if (!owned || !owned->IsValid()) {
        return;
    }
    const std::wstring combination = owned->GetCanonical();
    bindings_[combination] = HotkeyBinding{std::move(owned), std::move(scriptCall)};
}

void HeadlessController::RemoveHotkey(TavoCore::Hotkey* hotkey) {
    const std::unique_ptr<TavoCore::Hotkey> owned(hotkey);
    if (owned && owned->IsValid()) {
        bindings_.erase(owned->GetCanonical());
    }
}

void HeadlessController::Send(int kind) {
    TavoCore::ControllerEvent event(kind);
    // A listener may remove itself or others while it handles the event.
    const std::vector<TavoCore::IControllerListener*> snapshot = listeners_;
    for (TavoCore::IControllerListener* listener : snapshot) {
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) {
            listener->OnControllerEvent(&event);
        }
    }
}

std::optional<std::wstring> HeadlessController::BoundCall(const TavoCore::Hotkey& hotkey) const {
    const auto found = bindings_.find(hotkey.GetCanonical());
    if (!hotkey.IsValid() || found == bindings_.end()) {
        return std::nullopt;
    }
    return found->second.scriptCall;
}

}  // namespace TavoHost
