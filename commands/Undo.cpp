#include "Undo.h"

#include "CommandDeclaration.h"
#include "CoreParts.h"

namespace Tavo::AppScriptCommands {

Undo::Undo() {
    RegisterCommandInfo("Undo", L"Undoes the last modeling operation.");
    DeclareReturnProperty<&Undo::returnValue_>(this, L"A success message.");
    DeclareArguments(this, {});
}

Undo::~Undo() = default;

void Undo::RunImpl() {
    // False until the core has returned, so that a failed step never reads as
    // a success.
    returnValue_ = false;
    TavoCore::ASession& session = ActiveSession("App.undo");
    session.PrepareContentChange();
    session.Document().Undo();
    returnValue_ = true;
}

}  // namespace Tavo::AppScriptCommands
