#pragma once

#include <vector>

#include "CallableDescription.h"
#include "bridge/CallContext.h"
#include "bridge/ShellFunction.h"
#include "duktape.h"

namespace TavoShell {

// Defines each function of `table` that has a native function under its
// dotted name, making the objects on the way from the global object
// ("App.Color.RGB" puts RGB on App.Color); a value's body runs once here and
// what it gives back becomes the property. `table` and `services` must
// outlive the engine's use of the functions.
void DefineShellFunctions(duk_context* context, const std::vector<ShellFunction>& table,
                          const ShellServices& services);

// The rows' descriptions, for the manifest, the declarations and help.
std::vector<TavoHost::CallableDescription> DescribeShellFunctions(
    const std::vector<ShellFunction>& table);

}  // namespace TavoShell
