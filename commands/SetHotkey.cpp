#include "SetHotkey.h"

#include <memory>
#include <stdexcept>

#include "CommandDeclaration.h"
#include "CoreParts.h"
#include "TavoCore/Hotkey.h"

namespace Tavo::AppScriptCommands {
namespace {

// A script call is anything that ends in an empty pair of parentheses after
// at least one unit of callee; the callee itself is the engine's to resolve.
bool IsScriptCallText(const std::wstring& text) {
    const std::size_t size = text.size();
    return size > 2 && text[size - 2] == L'(' && text[size - 1] == L')';
}

}  // namespace

SetHotkey::SetHotkey() {
    RegisterCommandInfo("SetHotkey",
                        L"Sets a new hotkey combination to the specified script function.");
    DeclareInputProperty<&SetHotkey::hotkey_>(this, "hotkey", L"The key combination to set.");
    DeclareInputProperty<&SetHotkey::function_>(this, "function", L"The function to bind to.");
    DeclareReturnProperty<&SetHotkey::returnValue_>(this, L"Success or failure.");
    DeclareArguments(this, {"hotkey", "function"});
}

SetHotkey::~SetHotkey() = default;

void SetHotkey::RunImpl() {
    returnValue_ = false;
    // Owned here until the controller takes it; every throw below frees it.
    auto hotkey = std::make_unique<TavoCore::Hotkey>(hotkey_);
    if (!hotkey->IsValid()) {
        throw std::invalid_argument(
            "Invalid hotkey specified! Valid examples are 'Ctrl-Z' and 'Ctrl-Alt-T'");
    }
    if (!IsScriptCallText(function_)) {
        throw std::invalid_argument(
            "Invalid function specified! Valid examples are 'App.undo()' and 'View.top()'");
    }
    TavoCore::Controller* controller = ActiveSession("App.setHotkey").GetController();
    if (controller == nullptr) {
        throw std::runtime_error("Cannot set hotkeys without a controller!");
    }
    // The copy is made first so that nothing can fail between releasing the
    // hotkey and the controller taking it.
    std::wstring scriptCall = function_;
    controller->AddHotkey(hotkey.release(), std::move(scriptCall));
    returnValue_ = true;
    hotkey_.clear();
    function_.clear();
}

}  // namespace Tavo::AppScriptCommands
