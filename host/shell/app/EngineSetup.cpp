/*
 * Puts the module's commands in a namespace object on the engine's global object, then defines the
 * shell's functions.
 */
#include "app/EngineSetup.h"

#include "bridge/ShellFunctionTable.h"
#include "bridge/ShellFunctions.h"

namespace TavoShell {

void PrepareEngine(DuktapeEngine& engine, CommandFunctions& commands, const ShellServices& services,
                   const std::string& scriptNamespace) {
    duk_context* context = engine.Context();
    duk_push_global_object(context);
    duk_push_object(context);
    commands.DefineOn(context, -1);
    // This takes the namespace object off the stack, so one pop removes the global object.
    duk_put_prop_string(context, -2, scriptNamespace.c_str());
    duk_pop(context);
    DefineShellFunctions(context, ShellFunctionTable(), services);
}

}  // namespace TavoShell
