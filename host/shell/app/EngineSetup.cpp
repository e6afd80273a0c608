#include "app/EngineSetup.h"

#include "bridge/HostFunctions.h"
#include "bridge/ViewFunctions.h"

namespace TavoShell {

void PrepareEngine(DuktapeEngine& engine, CommandFunctions& commands, CoreAccess& access,
                   const std::string& scriptNamespace, const std::string& programFolder) {
    duk_context* context = engine.Context();
    duk_push_global_object(context);
    duk_push_object(context);
    commands.DefineOn(context, -1);
    duk_push_object(context);
    DefineViewFunctions(context, -2, -1, access);
    duk_put_prop_string(context, -3, "View");
    duk_put_prop_string(context, -2, scriptNamespace.c_str());
    duk_pop(context);
    DefineHostFunctions(context, access, programFolder);
}

}  // namespace TavoShell
