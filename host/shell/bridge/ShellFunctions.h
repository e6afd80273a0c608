#pragma once

#include <string>
#include <vector>

#include "Manifest.h"
#include "bridge/Arguments.h"
#include "bridge/ShellFunction.h"
#include "duktape.h"

namespace TavoShell {

// Defines each function of `table` that has a body under its dotted name,
// making the objects on the way from the global object ("App.Color.RGB"
// puts RGB on App.Color). Every call passes one dispatcher: it refuses
// arguments beyond the declared ones, hands the body its Arguments with
// `services`, and turns what the body raises into the script's error.
// `table` and `services` must outlive the engine's use of the functions.
void DefineShellFunctions(duk_context* context, const std::vector<ShellFunction>& table,
                          const ShellServices& services);

// How a script calls the function: "Host.fireRay(origin: number[],
// direction: number[], t: number)", optional parameters marked with "?".
std::wstring CallForm(const ShellFunction& function);

// The rows as the manifest and the TypeScript declarations describe them.
std::vector<TavoHost::HostFunction> DescribeShellFunctions(const std::vector<ShellFunction>& table);

}  // namespace TavoShell
