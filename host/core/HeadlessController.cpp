/*
 * Fans events out to registered listeners and maps key combinations to script calls. Bindings are
 * keyed by a hotkey's canonical text, so adding, removing and looking up reach the same entry
 * whichever Hotkey object the caller built.
 */
#include "HeadlessController.h"
#include "TavoCoreHost/HotkeyAccess.h"
#include "TavoCoreHost/KindEvent.h"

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
    // Owned from the first line, so that the early return deletes an invalid hotkey too.
    std::unique_ptr<TavoCore::Hotkey> owned(hotkey);
    if (!owned || !owned->IsValid()) {
        return;
    }
    // The key is taken before the move below empties owned.
    const std::wstring combination = GetCanonical(*owned);
    bindings_[combination] = HotkeyBinding{std::move(owned), std::move(scriptCall)};
}

void HeadlessController::RemoveHotkey(TavoCore::Hotkey* hotkey) {
    const std::unique_ptr<TavoCore::Hotkey> owned(hotkey);
    if (owned && owned->IsValid()) {
        bindings_.erase(GetCanonical(*owned));
    }
}

void HeadlessController::Send(int kind) {
    TavoCore::KindEvent event(kind);
    // A listener may remove itself or others while it handles the event.
    const std::vector<TavoCore::IControllerListener*> snapshot = listeners_;
    for (TavoCore::IControllerListener* listener : snapshot) {
        // The search compares addresses only, so a listener that was removed and deleted during
        // this event is not touched. One added meanwhile is missing from the snapshot and first
        // hears the next event.
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) {
            listener->OnControllerEvent(&event);
        }
    }
}

std::optional<std::wstring> HeadlessController::BoundCall(const TavoCore::Hotkey& hotkey) const {
    const auto found = bindings_.find(GetCanonical(hotkey));
    if (!hotkey.IsValid() || found == bindings_.end()) {
        return std::nullopt;
    }
    return found->second.scriptCall;
}

}  // namespace TavoHost
