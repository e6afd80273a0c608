#pragma once

#include "bridge/Arguments.h"

namespace TavoShell {

// The bodies of the functions that set how the document is saved and how
// much its undo history may hold; their rows are in ShellFunctionTable.cpp.
duk_ret_t SetSaveOptions(const Arguments& arguments);
duk_ret_t SetHistoryBudget(const Arguments& arguments);

}  // namespace TavoShell
