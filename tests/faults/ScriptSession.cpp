#include "ScriptSession.h"

#include "app/EngineSetup.h"

namespace TavoReliability {

ScriptSession::ScriptSession(const ZELCommandsNamespace::ZELStrongModule& module)
    : module_(module), commands_(module, nullptr) {
    // No program folder of its own: scripts that look for files beside the
    // shell find none.
    TavoShell::PrepareEngine(engine_, commands_, access_, module.GetNamespace(), "/nonexistent");
}

bool ScriptSession::RunStartupScript() {
    return engine_.RunScript(module_.GetStartupScript(), L"<startup>");
}

bool ScriptSession::Run(const std::wstring& code) {
    return engine_.RunScript(code, L"<test>");
}

}  // namespace TavoReliability
