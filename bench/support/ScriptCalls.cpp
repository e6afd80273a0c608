/*
 * Sets up a script engine in which the same calls can be made through the module's commands and
 * through bare native functions, so that the difference shows the cost of the command layer. The
 * constructor defines both objects and compiles the loop functions; Loop then calls one of them by
 * name. The loops run wholly inside the engine, so one native call starts n script calls.
 */
#include "ScriptCalls.h"

#include <stdexcept>

#include "BenchEnvironment.h"
#include "TavoCore/SessionMgr.h"
#include "ZELCommands/ZELStrongModule.h"
#include "ZELCommandsHost/ModuleAccess.h"
#include "bridge/CommandFunctions.h"
#include "bridge/NativeErrors.h"
#include "engine/DuktapeEngine.h"
#include "engine/EngineStrings.h"

namespace TavoBench {
namespace {

// The part after "loop_" is the name that Loop takes. The scripts refer to App, so the module's
// namespace has to be that name for them to work.
constexpr const char kLoops[] = R"(
function loop_empty(n) { for (var i = 0; i < n; i++) { } }
function loop_contentType(n) { for (var i = 0; i < n; i++) { App.getContentType(); } }
function loop_bareContentType(n) { for (var i = 0; i < n; i++) { Bare.getContentType(); } }
function loop_help(n) { for (var i = 0; i < n; i++) { App.help("Docs.getGreenColor"); } }
function loop_bareHelp(n) { for (var i = 0; i < n; i++) { Bare.help("Docs.getGreenColor"); } }
)";

constexpr const wchar_t kHelpedExtension[] = L"Docs.getGreenColor";

// The floor of App.getContentType: the core call of the command, its result
// handed to the script.
duk_ret_t BareContentType(duk_context* context) {
    return TavoShell::GuardedNative(context, [&] {
        TavoCore::Document& document =
            TavoCore::SessionMgr::Instance().GetActiveSession()->Document();
        TavoShell::PushWide(context,
                            document.HasContent() ? document.GetContentIdsShort() : L"None");
        return 1;
    });
}

// The floor of App.help: the lookup of the command with the script's string.
duk_ret_t BareHelp(duk_context* context) {
    return TavoShell::GuardedNative(context, [&] {
        // Index 0 is the first argument the script passed.
        const std::wstring extension = TavoShell::ToWide(context, 0);
        TavoShell::PushWide(
            context, ZELCommandsNamespace::ZELStrongModule::FindExtensionHelpString(extension));
        return 1;
    });
}

}  // namespace

struct ScriptCalls::Parts {
    // Declared before the engine, which may call them until it is gone.
    TavoShell::CommandFunctions commands{Environment().module.Module(), nullptr};
    TavoShell::DuktapeEngine engine;
};

ScriptCalls::ScriptCalls() : parts_(std::make_unique<Parts>()) {
    // Gives the looked-up extension a help text, so that both help loops have a string to fetch.
    ZELCommandsNamespace::SetExtensionHelpString(kHelpedExtension,
                                                 L"Docs.getGreenColor(): the documentation green");
    duk_context* context = parts_->engine.Context();
    // Stack from here: the global object, then the object for the commands at -1. Each
    // duk_put_prop_string takes the top value off and stores it on the object then at -2, so the
    // pushes and puts must stay paired.
    duk_push_global_object(context);
    duk_push_object(context);
    parts_->commands.DefineOn(context, -1);
    duk_put_prop_string(context, -2, GetNamespace(Environment().module.Module()).c_str());
    duk_push_object(context);
    duk_push_c_function(context, &BareContentType, DUK_VARARGS);
    duk_put_prop_string(context, -2, "getContentType");
    duk_push_c_function(context, &BareHelp, DUK_VARARGS);
    duk_put_prop_string(context, -2, "help");
    // The finished object is on top and the global object below it, so this makes Bare a global.
    duk_put_prop_string(context, -2, "Bare");
    duk_pop(context);
    // The protected evaluation leaves one value on the stack either way: the error, read here, or
    // the result, popped below.
    if (duk_peval_string(context, kLoops) != 0) {
        throw std::runtime_error(duk_safe_to_string(context, -1));
    }
    duk_pop(context);
}

ScriptCalls::~ScriptCalls() = default;

void ScriptCalls::Loop(const std::string& name, std::size_t n) {
    duk_context* context = parts_->engine.Context();
    // An unknown name pushes undefined, and the protected call below then fails with an error
    // instead of running.
    duk_get_global_string(context, ("loop_" + name).c_str());
    duk_push_number(context, static_cast<double>(n));
    if (duk_pcall(context, 1) != DUK_EXEC_SUCCESS) {
        // Copied before the pop, since the engine may free the string once it is off the stack.
        const std::string error = duk_safe_to_string(context, -1);
        duk_pop(context);
        throw std::runtime_error(error);
    }
    duk_pop(context);
}

}  // namespace TavoBench
