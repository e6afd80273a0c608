/*
 * Keeps a pointer to the core on each function object under a hidden key, so that a running host
 * function finds its core without a global; the core is not owned and must outlive the functions.
 */
#include "bridge/CoreFunctions.h"

namespace TavoShell {
namespace {

constexpr const char* kCoreKey = DUK_HIDDEN_SYMBOL("core");

}  // namespace

void PutCoreFunction(duk_context* context, duk_idx_t target, const char* key,
                     duk_c_function function, CoreAccess& core) {
    // Made absolute first, because the pushes below would shift a relative index such as -1.
    target = duk_normalize_index(context, target);
    duk_push_c_function(context, function, DUK_VARARGS);
    duk_push_pointer(context, &core);
    duk_put_prop_string(context, -2, kCoreKey);
    duk_put_prop_string(context, target, key);
}

CoreAccess& CurrentCore(duk_context* context) {
    duk_push_current_function(context);
    duk_get_prop_string(context, -1, kCoreKey);
    auto* core = static_cast<CoreAccess*>(duk_get_pointer(context, -1));
    duk_pop_2(context);
    return *core;
}

}  // namespace TavoShell
