#include "ScriptSession.h"

#include "bridge/HostFunctions.h"
#include "bridge/ViewFunctions.h"

namespace TavoReliability {

ScriptSession::ScriptSession(const ZELCommandsNamespace::ZELStrongModule& module)
    : module_(module), commands_(module, nullptr) {
    duk_context* context = engine_.Context();
    duk_push_global_object(context);
    duk_push_object(context);
    commands_.DefineOn(context, -1);
    duk_push_object(context);
    TavoShell::DefineViewFunctions(context, -2, -1, access_);
    duk_put_prop_string(context, -3, "View");
    duk_put_prop_string(context, -2, module.GetNamespace().c_str());
    duk_pop(context);
    // No program folder of its own: scripts that look for files beside the
    // shell find none.
    TavoShell::DefineHostFunctions(context, access_, "/nonexistent");
}

bool ScriptSession::RunStartupScript() {
    return engine_.RunScript(module_.GetStartupScript(), L"<startup>");
}

bool ScriptSession::Run(const std::wstring& code) {
    return engine_.RunScript(code, L"<test>");
}

}  // namespace TavoReliability
