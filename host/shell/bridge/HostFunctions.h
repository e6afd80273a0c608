#pragma once

#include "bridge/Arguments.h"

namespace TavoShell {

// The bodies of the functions that the host itself gives scripts outside
// the module's namespace; their rows are in ShellFunctionTable.cpp.
duk_ret_t Print(const Arguments& arguments);
duk_ret_t PressKey(const Arguments& arguments);
duk_ret_t FireRay(const Arguments& arguments);
duk_ret_t GetViewSettings(const Arguments& arguments);
duk_ret_t GetProgramFolder(const Arguments& arguments);
duk_ret_t MakeTemporaryFolder(const Arguments& arguments);

}  // namespace TavoShell
