#pragma once

#include <string>

#include "TavoCore/Export.h"
#include "TavoCore/Hotkey.h"

namespace TavoCore {

// What happened on the controller; the host's events derive from it.
class TAVO_API ControllerEvent {
  public:
    virtual ~ControllerEvent();
    virtual int GetKind() const = 0;
};

class TAVO_API IControllerListener {
  public:
    virtual ~IControllerListener();
    // `event` may be nullptr.
    virtual void OnControllerEvent(ControllerEvent* event) = 0;
};

// The interaction controller of a session.
class TAVO_API Controller {
  public:
    virtual ~Controller();
    virtual void AddListener(IControllerListener* listener) = 0;
    virtual void RemoveListener(IControllerListener* listener) = 0;
    // Binds the hotkey's combination to a script call; takes `hotkey` over.
    virtual void AddHotkey(Hotkey* hotkey, std::wstring scriptCall) = 0;
    // Removes the binding of the hotkey's combination; takes `hotkey` over.
    virtual void RemoveHotkey(Hotkey* hotkey) = 0;
};

}  // namespace TavoCore
