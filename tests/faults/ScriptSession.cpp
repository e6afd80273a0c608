/*
 * Wires a script engine to one module's commands and runs the module's start-up script or a test's
 * own code on it, each under its own source name, reporting success as a bool.
 */
#include "ScriptSession.h"

#include "ZELCommandsHost/ModuleAccess.h"
#include "app/EngineSetup.h"

namespace TavoReliability {

ScriptSession::ScriptSession(const ZELCommandsNamespace::ZELStrongModule& module)
    : module_(module), commands_(module, nullptr) {
    access_.refusal = L"no view or file in this session";
    TavoShell::PrepareEngine(engine_, commands_, services_, GetNamespace(module));
}

bool ScriptSession::RunStartupScript() {
    return engine_.RunScript(GetStartupScript(module_), L"<startup>");
}

bool ScriptSession::Run(const std::wstring& code) {
    return engine_.RunScript(code, L"<test>");
}

}  // namespace TavoReliability
