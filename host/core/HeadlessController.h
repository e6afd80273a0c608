#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TavoCore/Controller.h"

namespace TavoHost {

struct HotkeyBinding {
    std::unique_ptr<TavoCore::Hotkey> hotkey;
    std::wstring scriptCall;
};

// The session's controller: sends events to its listeners and keeps the
// hotkey bindings, one per key combination.
class HeadlessController : public TavoCore::Controller {
  public:
    // Adding a listener twice keeps one registration; removing one that is
    // not registered does nothing.
    void AddListener(TavoCore::IControllerListener* listener) override;
    void RemoveListener(TavoCore::IControllerListener* listener) override;
    // Both take `hotkey` over, also when it is invalid (then nothing is bound
    // or removed). Binding a combination again replaces its script call.
    void AddHotkey(TavoCore::Hotkey* hotkey, std::wstring scriptCall) override;
    void RemoveHotkey(TavoCore::Hotkey* hotkey) override;

    // Delivers an event of `kind` to every listener, synchronously, in the
    // order they registered; a listener removed meanwhile is skipped.
    void Send(int kind);
    // The script call bound to the combination, if any.
    std::optional<std::wstring> BoundCall(const TavoCore::Hotkey& hotkey) const;
    std::size_t BindingCount() const { return bindings_.size(); }
    std::size_t ListenerCount() const { return listeners_.size(); }

  private:
    std::vector<TavoCore::IControllerListener*> listeners_;
    std::map<std::wstring, HotkeyBinding> bindings_;  // by canonical combination
};

}  // namespace TavoHost
