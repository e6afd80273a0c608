#include "Exit.h"

#include "CommandDeclaration.h"
#include "TavoCore/SessionMgr.h"

namespace Tavo::AppScriptCommands {

Exit::Exit() {
    RegisterCommandInfo("Exit", L"Exits the application.");
    DeclareArguments(this, {});
}

Exit::~Exit() = default;

void Exit::RunImpl() {
    TavoCore::SessionMgr::Instance().GetApplication()->Quit();
}

}  // namespace Tavo::AppScriptCommands
