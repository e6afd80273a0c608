/*
 * Installs the table's native functions under their dotted names and lets a running one find its
 * row and the services again. DefineShellFunctions stores the addresses of both on each function
 * object, and CurrentCall reads them back during a call. Nothing is copied, so the table and the
 * services must outlive every call, and the table's vector must not reallocate.
 */
#include "bridge/ShellFunctions.h"

#include "CallForm.h"
#include "bridge/ArgumentMessages.h"
#include "bridge/NativeErrors.h"
#include "bridge/ShellBinding.h"

namespace TavoShell {
namespace {

constexpr const char* kFunctionKey = DUK_HIDDEN_SYMBOL("shellFunction");
constexpr const char* kServicesKey = DUK_HIDDEN_SYMBOL("shellServices");

// Reads from the object on top of the stack and leaves the stack as it found it.
const void* HiddenPointer(duk_context* context, const char* key) {
    duk_get_prop_string(context, -1, key);
    const void* pointer = duk_get_pointer(context, -1);
    duk_pop(context);
    return pointer;
}

// Leaves the object that holds the last part of `dottedName` on the stack
// and answers that part.
std::string PushHolder(duk_context* context, const std::string& dottedName) {
    duk_push_global_object(context);
    std::size_t start = 0;
    // For "App.Color.RGB" the loop steps into App, then Color, and "RGB" is returned; a name
    // without a dot stays on the global object.
    for (std::size_t dot = dottedName.find('.'); dot != std::string::npos;
         dot = dottedName.find('.', start)) {
        const std::string part = dottedName.substr(start, dot - start);
        // A part that is missing or not an object is replaced by a new object. The duplicate is
        // stored in the parent while the other reference becomes the next holder.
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

const std::string& CallContext::CallName() const {
    return function_.description.callName;
}

// Works only inside a native function set up by DefineShellFunctions, since both pointers are
// dereferenced unchecked.
CallContext CurrentCall(duk_context* context) {
    duk_push_current_function(context);
    const auto* function = static_cast<const ShellFunction*>(HiddenPointer(context, kFunctionKey));
    const auto* services = static_cast<const ShellServices*>(HiddenPointer(context, kServicesKey));
    duk_pop(context);
    return CallContext(context, *function, *services);
}

void ThrowUnexpectedArgument(const CallContext& call, std::size_t parameters) {
    // Counted from one, the first surplus argument of a two-parameter function is number 3.
    throw ScriptTypeError(UnexpectedArgument(call.CallName(), parameters + 1,
                                             TavoHost::CallForm(call.Function().description)));
}

void DefineShellFunctions(duk_context* context, const std::vector<ShellFunction>& table,
                          const ShellServices& services) {
    for (const ShellFunction& function : table) {
        if (function.native == nullptr) {
            continue;
        }
        const std::string key = PushHolder(context, function.description.callName);
        // With a fixed count the engine would drop surplus arguments, and Native could not report
        // them.
        duk_push_c_function(context, function.native, DUK_VARARGS);
        duk_push_pointer(context, const_cast<ShellFunction*>(&function));
        duk_put_prop_string(context, -2, kFunctionKey);
        duk_push_pointer(context, const_cast<ShellServices*>(&services));
        duk_put_prop_string(context, -2, kServicesKey);
        // The call replaces the function with its result, which is then stored as the property.
        // The body needs CurrentCall, so both pointers must be set before this.
        if (function.description.isValue) {
            duk_call(context, 0);
        }
        duk_put_prop_string(context, -2, key.c_str());
        duk_pop(context);
    }
}

// Rows without a native function are included here, although DefineShellFunctions skips them.
std::vector<TavoHost::CallableDescription> DescribeShellFunctions(
    const std::vector<ShellFunction>& table) {
    std::vector<TavoHost::CallableDescription> described;
    described.reserve(table.size());
    for (const ShellFunction& function : table) {
        described.push_back(function.description);
    }
    return described;
}

}  // namespace TavoShell
