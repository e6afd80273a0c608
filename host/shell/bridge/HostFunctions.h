#pragma once

#include "bridge/Arguments.h"

namespace TavoShell {

// The bodies of the functions that the host itself gives scripts outside
// the module's namespace; their rows are in ShellFunctionTable.cpp.
duk_ret_t Print(const Arguments& arguments);
duk_ret_t ConsoleLog(const Arguments& arguments);
duk_ret_t ConsoleError(const Arguments& arguments);
// Flushes the output and ends the process with the status given.
[[noreturn]] duk_ret_t Exit(const Arguments& arguments);
// The value of Host.args: the words after the script on the command line.
duk_ret_t GetScriptArguments(const Arguments& arguments);
duk_ret_t PressKey(const Arguments& arguments);
duk_ret_t FireRay(const Arguments& arguments);
duk_ret_t GetViewSettings(const Arguments& arguments);
duk_ret_t GetProgramFolder(const Arguments& arguments);
duk_ret_t MakeTemporaryFolder(const Arguments& arguments);

}  // namespace TavoShell
