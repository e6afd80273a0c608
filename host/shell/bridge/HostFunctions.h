#pragma once

#include <string>

#include "bridge/CoreAccess.h"
#include "duktape.h"

namespace TavoShell {

// The functions that the host itself gives scripts, outside the module's
// namespace, on the global object:
//   print(...)                         its arguments as strings, joined by a
//                                      blank, and a newline on standard output
//   Host.pressKey(combination)         presses a key combination: runs the
//                                      script call bound to it
//   Host.fireRay(origin, direction, t) fires a ray event (two number[3] and a
//                                      number) that App.getPickRayEvent reads
//   Host.viewSettings()                the view settings the colour functions
//                                      set, as an object
//   Host.programFolder()               the folder of the running shell
//   Host.makeTemporaryFolder()         a new empty folder, removed with all
//                                      it holds when the process ends
// `core` must outlive the engine's use of the functions.
void DefineHostFunctions(duk_context* context, CoreAccess& core, const std::string& programFolder);

}  // namespace TavoShell
