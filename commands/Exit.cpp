/*
 * Asks the running application to quit; when there is none, the lookup throws and Quit is not
 * reached.
 */
#include "Exit.h"

#include "CommandDeclaration.h"
#include "CoreParts.h"

namespace Tavo::AppScriptCommands {

Exit::Exit() {
    RegisterCommandInfo("Exit", L"Exits the application.");
    DeclareArguments(this, {});
}

Exit::~Exit() = default;

void Exit::RunImpl() {
    RunningApplication("App.exit").Quit();
}

}  // namespace Tavo::AppScriptCommands
