#include "bridge/ShellFunctions.h"

#include "TextConversion.h"
#include "bridge/NativeErrors.h"

namespace TavoShell {
namespace {

using Tavo::AppScriptCommands::WidenBytes;

constexpr const char* kFunctionKey = DUK_HIDDEN_SYMBOL("shellFunction");
constexpr const char* kServicesKey = DUK_HIDDEN_SYMBOL("shellServices");

const void* HiddenPointer(duk_context* context, const char* key) {
    duk_get_prop_string(context, -1, key);
    const void* pointer = duk_get_pointer(context, -1);
    duk_pop(context);
    return pointer;
}

duk_ret_t Call(duk_context* context, const ShellFunction& function, const ShellServices& services) {
    const auto declared = static_cast<duk_idx_t>(function.parameters.size());
    if (!function.variadic && duk_get_top(context) > declared) {
        throw ScriptTypeError(UnexpectedArgument(
            function.dottedName, function.parameters.size() + 1, CallForm(function)));
    }
    return function.body(Arguments(context, function, services));
}

duk_ret_t Dispatch(duk_context* context) {
    duk_push_current_function(context);
    const auto* function = static_cast<const ShellFunction*>(HiddenPointer(context, kFunctionKey));
    const auto* services = static_cast<const ShellServices*>(HiddenPointer(context, kServicesKey));
    duk_pop(context);
    return GuardedNative(context, [&] { return Call(context, *function, *services); });
}

// Leaves the object that holds the last part of `dottedName` on the stack
// and answers that part.
std::string PushHolder(duk_context* context, const std::string& dottedName) {
    duk_push_global_object(context);
    std::size_t start = 0;
    for (std::size_t dot = dottedName.find('.'); dot != std::string::npos;
         dot = dottedName.find('.', start)) {
        const std::string part = dottedName.substr(start, dot - start);
        if (!duk_get_prop_string(context, -1, part.c_str()) || !duk_is_object(context, -1)) {
            duk_pop(context);
            duk_push_object(context);
            duk_dup_top(context);
            duk_put_prop_string(context, -3, part.c_str());
        }
        duk_remove(context, -2);
        start = dot + 1;
    }
    return dottedName.substr(start);
}

}  // namespace

void DefineShellFunctions(duk_context* context, const std::vector<ShellFunction>& table,
                          const ShellServices& services) {
    for (const ShellFunction& function : table) {
        if (function.body == nullptr) {
            continue;
        }
        const std::string key = PushHolder(context, function.dottedName);
        duk_push_c_function(context, &Dispatch, DUK_VARARGS);
        duk_push_pointer(context, const_cast<ShellFunction*>(&function));
        duk_put_prop_string(context, -2, kFunctionKey);
        duk_push_pointer(context, const_cast<ShellServices*>(&services));
        duk_put_prop_string(context, -2, kServicesKey);
        if (function.isValue) {
            duk_call(context, 0);
        }
        duk_put_prop_string(context, -2, key.c_str());
        duk_pop(context);
    }
}

std::wstring CallForm(const ShellFunction& function) {
    std::wstring form = WidenBytes(function.dottedName) + L"(";
    for (std::size_t i = 0; i < function.parameters.size(); ++i) {
        const ShellParameter& parameter = function.parameters[i];
        form += (i > 0 ? L", " : L"") + WidenBytes(parameter.name) +
                (parameter.optional ? L"?: " : L": ") + WidenBytes(parameter.type);
    }
    return form + L")";
}

std::vector<TavoHost::HostFunction> DescribeShellFunctions(
    const std::vector<ShellFunction>& table) {
    std::vector<TavoHost::HostFunction> described;
    for (const ShellFunction& function : table) {
        TavoHost::HostFunction entry{
            function.dottedName, {}, function.resultType, function.description, function.isValue};
        for (const ShellParameter& parameter : function.parameters) {
            entry.parameters.push_back({parameter.name, parameter.type, parameter.optional});
        }
        described.push_back(std::move(entry));
    }
    return described;
}

}  // namespace TavoShell
