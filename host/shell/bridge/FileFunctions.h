#pragma once

#include "bridge/Arguments.h"

namespace TavoShell {

// The bodies of Host's functions for files and the environment, for batch
// work; their rows are in ShellFunctionTable.cpp. Paths come as UTF-16 and
// are converted at the file system, as the commands convert theirs.
duk_ret_t ListFiles(const Arguments& arguments);
duk_ret_t Exists(const Arguments& arguments);
duk_ret_t IsFolder(const Arguments& arguments);
duk_ret_t ReadText(const Arguments& arguments);
duk_ret_t WriteText(const Arguments& arguments);
duk_ret_t GetEnvironment(const Arguments& arguments);

}  // namespace TavoShell
