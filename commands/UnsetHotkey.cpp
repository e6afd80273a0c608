#include "UnsetHotkey.h"

#include <memory>
#include <stdexcept>

#include "CommandDeclaration.h"
#include "CoreParts.h"
#include "TavoCore/Hotkey.h"

namespace Tavo::AppScriptCommands {

UnsetHotkey::UnsetHotkey() {
    RegisterCommandInfo("UnsetHotkey",
                        L"Sets a new hotkey combination to the specified script function.");
    DeclareInputProperty<&UnsetHotkey::hotkey_>(this, "hotkey", L"The key combination to remove");
    DeclareReturnProperty<&UnsetHotkey::returnValue_>(this, L"success or failure.");
    DeclareArguments(this, {"hotkey"});
}

UnsetHotkey::~UnsetHotkey() = default;

void UnsetHotkey::RunImpl() {
    returnValue_ = false;
    // Owned here until the controller takes it; every throw below frees it.
    auto hotkey = std::make_unique<TavoCore::Hotkey>(hotkey_);
    if (!hotkey->IsValid()) {
        throw std::invalid_argument(
            "Invalid hotkey specified! Valid examples are 'Ctrl-Z' and 'Ctrl-Alt-T'");
    }
    TavoCore::Controller* controller = ActiveSession("App.unsetHotkey").GetController();
    if (controller == nullptr) {
        throw std::runtime_error("Cannot unset hotkeys without a controller!");
    }
    // Whether a binding existed is the controller's business, not a failure.
    controller->RemoveHotkey(hotkey.release());
    returnValue_ = true;
    hotkey_.clear();
}

}  // namespace Tavo::AppScriptCommands
