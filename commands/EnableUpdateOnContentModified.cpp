/*
 * Passes an on/off switch to the active session and refreshes the 3D view when updating goes from
 * off to on. The constructor ties the script argument and the result to members; RunImpl reads the
 * one and writes the other.
 */
#include "EnableUpdateOnContentModified.h"

#include "CommandDeclaration.h"
#include "CoreParts.h"

namespace Tavo::AppScriptCommands {

EnableUpdateOnContentModified::EnableUpdateOnContentModified() {
    RegisterCommandInfo(
        "EnableUpdateOnContentModified",
        L"Enables/disables updating the 3D view when the content in the document is modified.");
    // The default comes from the member's initialiser in the header, not from this declaration.
    DeclareInputProperty<&EnableUpdateOnContentModified::enable_>(
        this, "enable", L"Enables/disables switch. Default value is true.", CommandBase::Optional);
    DeclareReturnProperty<&EnableUpdateOnContentModified::returnValue_>(this,
                                                                        L"Boolean true/false");
    DeclareArguments(this, {"enable"});
}

EnableUpdateOnContentModified::~EnableUpdateOnContentModified() = default;

void EnableUpdateOnContentModified::RunImpl() {
    returnValue_ = false;
    TavoCore::ASession& session = ActiveSession("App.enableUpdateOnContentModified");
    // The answer is taken as the setting before this call, so switching on twice refreshes once.
    const bool wasEnabled = session.EnableUpdateOnContentModified(enable_);
    // Changes made while updating was off have not reached the view yet.
    if (enable_ && !wasEnabled) {
        session.UpdateView(true);
    }
    returnValue_ = true;
}

}  // namespace Tavo::AppScriptCommands
