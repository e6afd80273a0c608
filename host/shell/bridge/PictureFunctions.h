#pragma once

#include "bridge/Arguments.h"

namespace TavoShell {

// The bodies of the functions that render the view into a file and pick
// through its pixels; their rows are in ShellFunctionTable.cpp.
duk_ret_t SaveViewImage(const Arguments& arguments);
duk_ret_t PickAt(const Arguments& arguments);

}  // namespace TavoShell
