#include "ScriptSession.h"

#include "app/EngineSetup.h"

namespace TavoReliability {

ScriptSession::ScriptSession(const ZELCommandsNamespace::ZELStrongModule& module)
    : module_(module), commands_(module, nullptr) {
    TavoShell::PrepareEngine(engine_, commands_, services_, module.GetNamespace());
}

bool ScriptSession::RunStartupScript() {
    return engine_.RunScript(module_.GetStartupScript(), L"<startup>");
}

bool ScriptSession::Run(const std::wstring& code) {
    return engine_.RunScript(code, L"<test>");
}

}  // namespace TavoReliability
