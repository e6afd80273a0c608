#pragma once

#include "bridge/CoreAccess.h"
#include "duktape.h"

namespace TavoShell {

// Defines `function` as the property `key` of the object at `target`, bound
// to `core`, which the function reads back with CurrentCore.
void PutCoreFunction(duk_context* context, duk_idx_t target, const char* key,
                     duk_c_function function, CoreAccess& core);

// The core that the running host function was defined with.
CoreAccess& CurrentCore(duk_context* context);

}  // namespace TavoShell
