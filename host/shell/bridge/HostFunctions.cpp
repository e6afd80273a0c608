/*
 * Gives scripts access to the host itself: key presses, ray events, view settings, the program's
 * folder and temporary folders. The functions take their arguments after a CallContext, through
 * which they reach the core or the shell's own data. PressKey and MakeTemporaryFolder report
 * failure by throwing, with the script function's name in the text. The view settings have a
 * ScriptType specialization of their own, which builds the script object on the engine's stack.
 */
#include "bridge/HostFunctions.h"

#include <filesystem>
#include <stdexcept>
#include <string>

#include "ExitCleanup.h"
#include "TextEncoding.h"
#include "ViewSettings.h"
#include "bridge/ShellBinding.h"
#include "bridge/ViewFunctions.h"

namespace TavoShell {

// The view settings as a script reads them: an object of colours, alphas,
// the two backgrounds and the count of renders.
template <>
struct ScriptType<TavoHost::ViewSettings> {
    static constexpr const char* kTypeScript = "any";
    static void Push(duk_context* context, const TavoHost::ViewSettings& settings);
};

namespace {

void PutInt(duk_context* context, const char* key, int value) {
    duk_push_int(context, value);
    duk_put_prop_string(context, -2, key);
}

void PutColor(duk_context* context, const char* key, const TavoHost::Color& color) {
    PushColor(context, color);
    duk_put_prop_string(context, -2, key);
}

// Origin and direction are narrowed to float, so 0.1 becomes the nearest float, while `t` is
// passed on without a cast. The direction is not brought to unit length here.
ZELVizCore::Ray RayOf(const NumberTriple& origin, const NumberTriple& direction, double t) {
    ZELVizCore::Ray ray;
    for (std::size_t i = 0; i < origin.size(); ++i) {
        ray.origin[i] = static_cast<float>(origin[i]);
        ray.direction[i] = static_cast<float>(direction[i]);
    }
    ray.parameter = t;
    return ray;
}

void PressKey(const CallContext& call, std::wstring combination) {
    std::wstring error;
    if (!call.Core().PressKey(combination, error)) {
        throw std::runtime_error(TavoCore::Utf16ToUtf8(L"Host.pressKey: " + error));
    }
}

void FireRay(const CallContext& call, NumberTriple origin, NumberTriple direction, double t) {
    call.Core().FireRay(RayOf(origin, direction, t));
}

TavoHost::ViewSettings GetViewSettings(const CallContext& call) {
    return call.Core().GetViewSettings();
}

std::wstring GetProgramFolder(const CallContext& call) {
    return TavoCore::Utf8ToUtf16(call.ProgramFolder());
}

std::wstring MakeTemporaryFolder(const CallContext&) {
    // The folder goes when the process ends: at exit (App.exit too), on
    // SIGINT or SIGTERM, and at a hard stop.
    std::error_code error;
    // The error_code form does not throw: without a usable temporary directory the path is empty,
    // and the pattern is then relative to the current folder.
    std::string pattern =
        (std::filesystem::temp_directory_path(error) / "tavo-shell-XXXXXX").string();
    // `pattern` is not const because the same string is returned below as the folder's path: the
    // call has to put the real name in place of the X's.
    if (!TavoHost::MakeFolderRemovedOnExit(pattern)) {
        throw std::runtime_error("Host.makeTemporaryFolder: cannot make a folder");
    }
    return TavoCore::Utf8ToUtf16(pattern);
}

}  // namespace

void ScriptType<TavoHost::ViewSettings>::Push(duk_context* context,
                                              const TavoHost::ViewSettings& settings) {
    duk_push_object(context);
    PutColor(context, "faceColor", settings.faceColor);
    PutColor(context, "edgeColor", settings.edgeColor);
    PutColor(context, "vertexColor", settings.vertexColor);
    PutInt(context, "faceAlpha", settings.faceAlpha);
    PutInt(context, "edgeAlpha", settings.edgeAlpha);
    PutInt(context, "vertexAlpha", settings.vertexAlpha);
    // An array of two colours, in the order the settings hold them. PushColor has to leave exactly
    // one value, which the next call stores and pops.
    const duk_idx_t background = duk_push_array(context);
    for (duk_uarridx_t i = 0; i < 2; ++i) {
        PushColor(context, settings.background[i]);
        duk_put_prop_index(context, background, i);
    }
    duk_put_prop_string(context, -2, "background");
    PutInt(context, "rerenderCount", settings.rerenderCount);
}

std::vector<ShellFunction> HostFunctions() {
    // The names in braces belong to the parameters after the CallContext, in the same order.
    return {
        Bind<&PressKey>(
            "Host.pressKey", {"combination"},
            "Presses a key combination such as \"Ctrl-Z\": runs the script call bound to it."),
        Bind<&FireRay>("Host.fireRay", {"origin", "direction", "t"},
                       "Fires a ray event that App.getPickRayEvent hands out once."),
        Bind<&GetViewSettings>("Host.viewSettings",
                               "The view settings that the colour functions set."),
        Bind<&GetProgramFolder>("Host.programFolder", "The folder of the running shell."),
        Bind<&MakeTemporaryFolder>(
            "Host.makeTemporaryFolder",
            "A new empty folder, removed with its contents when the shell ends."),
    };
}

}  // namespace TavoShell
