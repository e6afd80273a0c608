#include "Redo.h"

#include "CommandDeclaration.h"
#include "CoreParts.h"

namespace Tavo::AppScriptCommands {

Redo::Redo() {
    RegisterCommandInfo("Redo", L"Redoes the last modeling operation.");
    DeclareReturnProperty<&Redo::returnValue_>(this, L"A success message.");
    DeclareArguments(this, {});
}

Redo::~Redo() = default;

// Unlike Undo, no content change is announced before the step.
void Redo::RunImpl() {
    returnValue_ = false;
    ActiveSession("App.redo").Document().Redo();
    returnValue_ = true;
}

}  // namespace Tavo::AppScriptCommands
