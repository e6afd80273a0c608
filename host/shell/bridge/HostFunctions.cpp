#include "bridge/HostFunctions.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "TextEncoding.h"
#include "bridge/CoreFunctions.h"
#include "bridge/NativeErrors.h"
#include "bridge/ScriptValues.h"
#include "bridge/ViewFunctions.h"
#include "engine/EngineStrings.h"

namespace TavoShell {
namespace {

duk_ret_t Print(duk_context* context) {
    return GuardedNative(context, [&] {
        std::wstring line;
        const duk_idx_t count = duk_get_top(context);
        for (duk_idx_t i = 0; i < count; ++i) {
            if (i > 0) {
                line += L' ';
            }
            line += ToWide(context, i);
        }
        line += L'\n';
        const std::string utf8 = TavoCore::Utf16ToUtf8(line);
        std::fwrite(utf8.data(), 1, utf8.size(), stdout);
        std::fflush(stdout);
        return 0;
    });
}

duk_ret_t PressKey(duk_context* context) {
    return GuardedNative(context, [&] {
        if (duk_get_top(context) != 1 || !duk_is_string(context, 0)) {
            throw ScriptTypeError(
                L"Host.pressKey: expects one key combination string, such as "
                L"\"Ctrl-Z\"");
        }
        std::wstring error;
        if (!CurrentCore(context).PressKey(ToWide(context, 0), error)) {
            throw std::runtime_error(TavoCore::Utf16ToUtf8(L"Host.pressKey: " + error));
        }
        return 0;
    });
}

// Reads a number[3] argument into `out`.
void ReadTriple(duk_context* context, duk_idx_t index, const wchar_t* what, float out[3]) {
    const ZELCommandsNamespace::WeakValue value = ReadScriptValue(context, index);
    bool valid = value.GetKind() == ZELCommandsNamespace::WeakValue::Kind::Array &&
                 value.AsArray().size() == 3;
    for (std::size_t i = 0; valid && i < 3; ++i) {
        valid = value.AsArray()[i].GetKind() == ZELCommandsNamespace::WeakValue::Kind::Number;
        if (valid) {
            out[i] = static_cast<float>(value.AsArray()[i].AsNumber());
        }
    }
    if (!valid) {
        throw ScriptTypeError(std::wstring(L"Host.fireRay: ") + what +
                              L" must be an array of 3 numbers, got " +
                              DescribeScriptType(context, index));
    }
}

duk_ret_t FireRay(duk_context* context) {
    return GuardedNative(context, [&] {
        if (duk_get_top(context) != 3) {
            throw ScriptTypeError(
                L"Host.fireRay: expects (origin: number[3], direction: "
                L"number[3], t: number)");
        }
        ZELVizCore::Ray ray;
        ReadTriple(context, 0, L"origin", ray.origin);
        ReadTriple(context, 1, L"direction", ray.direction);
        if (!duk_is_number(context, 2)) {
            throw ScriptTypeError(L"Host.fireRay: t must be a number, got " +
                                  DescribeScriptType(context, 2));
        }
        ray.parameter = duk_get_number(context, 2);
        CurrentCore(context).FireRay(ray);
        return 0;
    });
}

void PutInt(duk_context* context, const char* key, int value) {
    duk_push_int(context, value);
    duk_put_prop_string(context, -2, key);
}

void PutColor(duk_context* context, const char* key, const TavoHost::Color& color) {
    PushColor(context, color);
    duk_put_prop_string(context, -2, key);
}

duk_ret_t ViewSettings(duk_context* context) {
    return GuardedNative(context, [&] {
        const TavoHost::ViewSettings& settings = CurrentCore(context).GetViewSettings();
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
    });
}

constexpr const char* kProgramFolderKey = DUK_HIDDEN_SYMBOL("programFolder");

duk_ret_t ProgramFolder(duk_context* context) {
    duk_push_current_function(context);
    duk_get_prop_string(context, -1, kProgramFolderKey);
    return 1;
}

// Folders made for scripts; they go when the process ends, also when a
// script ends it through App.exit.
std::vector<std::string>& TemporaryFolders() {
    static std::vector<std::string> folders;
    return folders;
}

void RemoveTemporaryFolders() {
    for (const std::string& folder : TemporaryFolders()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    TemporaryFolders().clear();
}

duk_ret_t MakeTemporaryFolder(duk_context* context) {
    return GuardedNative(context, [&] {
        static std::once_flag registered;
        std::call_once(registered, [] {
            // The list must be made before the handler is registered, so
            // that it is destroyed only after the handler has run.
            TemporaryFolders();
            std::atexit(&RemoveTemporaryFolders);
        });
        std::error_code error;
        std::string pattern =
            (std::filesystem::temp_directory_path(error) / "tavo-shell-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("Host.makeTemporaryFolder: cannot make a folder");
        }
        TemporaryFolders().push_back(pattern);
        PushWide(context, TavoCore::Utf8ToUtf16(pattern));
        return 1;
    });
}

}  // namespace

void DefineHostFunctions(duk_context* context, CoreAccess& core, const std::string& programFolder) {
    duk_push_global_object(context);
    const duk_idx_t global = duk_get_top_index(context);
    PutCoreFunction(context, global, "print", &Print, core);
    const duk_idx_t host = duk_push_object(context);
    PutCoreFunction(context, host, "pressKey", &PressKey, core);
    PutCoreFunction(context, host, "fireRay", &FireRay, core);
    PutCoreFunction(context, host, "viewSettings", &ViewSettings, core);
    PutCoreFunction(context, host, "makeTemporaryFolder", &MakeTemporaryFolder, core);
    duk_push_c_function(context, &ProgramFolder, 0);
    PushWide(context, TavoCore::Utf8ToUtf16(programFolder));
    duk_put_prop_string(context, -2, kProgramFolderKey);
    duk_put_prop_string(context, host, "programFolder");
    duk_put_prop_string(context, global, "Host");
    duk_pop(context);
}

}  // namespace TavoShell
