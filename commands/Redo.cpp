#include "Redo.h"

#include "CommandDeclaration.h"
#include "TavoCore/SessionMgr.h"

namespace Tavo::AppScriptCommands {

Redo::Redo() {
    RegisterCommandInfo("Redo", L"Redoes the last modeling operation.");
    DeclareReturnProperty<&Redo::returnValue>(this, L"A success message.");
    DeclareArguments(this, {});
}

Redo::~Redo() = default;

// Unlike Undo, no content change is announced before the step.
void Redo::RunImpl() {
    returnValue = false;
    TavoCore::SessionMgr::Instance().GetActiveSession()->Document().Redo();
    returnValue = true;
}

}  // namespace Tavo::AppScriptCommands
