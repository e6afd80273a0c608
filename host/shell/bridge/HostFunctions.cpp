#include "bridge/HostFunctions.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ExitCleanup.h"
#include "TextEncoding.h"
#include "bridge/PushTextArray.h"
#include "bridge/ViewFunctions.h"
#include "bridge/WriteLine.h"
#include "engine/EngineStrings.h"

namespace TavoShell {
namespace {

void PutInt(duk_context* context, const char* key, int value) {
    duk_push_int(context, value);
    duk_put_prop_string(context, -2, key);
}

void PutColor(duk_context* context, const char* key, const TavoHost::Color& color) {
    PushColor(context, color);
    duk_put_prop_string(context, -2, key);
}

ZELVizCore::Ray RayOf(const NumberTriple& origin, const NumberTriple& direction, double t) {
    ZELVizCore::Ray ray;
    for (std::size_t i = 0; i < origin.size(); ++i) {
        ray.origin[i] = static_cast<float>(origin[i]);
        ray.direction[i] = static_cast<float>(direction[i]);
    }
    ray.parameter = t;
    return ray;
}

// The arguments as String(value) shows each, joined by a blank.
std::wstring JoinedArguments(const Arguments& arguments) {
    std::wstring line;
    for (duk_idx_t i = 0; i < arguments.Count(); ++i) {
        if (i > 0) {
            line += L' ';
        }
        line += ToWide(arguments.Context(), i);
    }
    return line;
}

}  // namespace

duk_ret_t Print(const Arguments& arguments) {
    WriteLine(stdout, JoinedArguments(arguments));
    return 0;
}

duk_ret_t ConsoleLog(const Arguments& arguments) {
    WriteLine(stdout, JoinedArguments(arguments));
    return 0;
}

duk_ret_t ConsoleError(const Arguments& arguments) {
    WriteLine(stderr, JoinedArguments(arguments));
    return 0;
}

duk_ret_t Exit(const Arguments& arguments) {
    const auto code = arguments.Optional<double>(0, 0);
    if (!(code >= 0 && code <= 255) || code != static_cast<int>(code)) {
        throw ScriptRangeError(L"Host.exit: the status must be an integer from 0 to 255");
    }
    std::fflush(nullptr);
    std::exit(static_cast<int>(code));
}

duk_ret_t GetScriptArguments(const Arguments& arguments) {
    PushTextArray(arguments.Context(), arguments.ScriptArguments());
    return 1;
}

duk_ret_t PressKey(const Arguments& arguments) {
    const auto combination = arguments.Required<std::wstring>(0);
    std::wstring error;
    if (!arguments.Core().PressKey(combination, error)) {
        throw std::runtime_error(TavoCore::Utf16ToUtf8(L"Host.pressKey: " + error));
    }
    return 0;
}

duk_ret_t FireRay(const Arguments& arguments) {
    const auto origin = arguments.Required<NumberTriple>(0);
    const auto direction = arguments.Required<NumberTriple>(1);
    const auto t = arguments.Required<double>(2);
    arguments.Core().FireRay(RayOf(origin, direction, t));
    return 0;
}

duk_ret_t GetViewSettings(const Arguments& arguments) {
    duk_context* context = arguments.Context();
    const TavoHost::ViewSettings& settings = arguments.Core().GetViewSettings();
    duk_push_object(context);
    PutColor(context, "faceColor", settings.faceColor);
    PutColor(context, "edgeColor", settings.edgeColor);
    PutColor(context, "vertexColor", settings.vertexColor);
    PutInt(context, "faceAlpha", settings.faceAlpha);
    PutInt(context, "edgeAlpha", settings.edgeAlpha);
    PutInt(context, "vertexAlpha", settings.vertexAlpha);
    const duk_idx_t background = duk_push_array(context);
    for (duk_uarridx_t i = 0; i < 2; ++i) {
        PushColor(context, settings.background[i]);
        duk_put_prop_index(context, background, i);
    }
    duk_put_prop_string(context, -2, "background");
    PutInt(context, "rerenderCount", settings.rerenderCount);
    return 1;
}

duk_ret_t GetProgramFolder(const Arguments& arguments) {
    PushWide(arguments.Context(), TavoCore::Utf8ToUtf16(arguments.ProgramFolder()));
    return 1;
}

duk_ret_t MakeTemporaryFolder(const Arguments& arguments) {
    // The folder goes when the process ends: at exit (App.exit too), on
    // SIGINT or SIGTERM, and at a hard stop.
    std::error_code error;
    std::string pattern =
        (std::filesystem::temp_directory_path(error) / "tavo-shell-XXXXXX").string();
    if (TavoHost::MakeFolderRemovedOnExit(pattern) == nullptr) {
        throw std::runtime_error("Host.makeTemporaryFolder: cannot make a folder");
    }
    PushWide(arguments.Context(), TavoCore::Utf8ToUtf16(pattern));
    return 1;
}

}  // namespace TavoShell
