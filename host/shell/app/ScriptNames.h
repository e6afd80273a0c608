#pragma once

#include <string>

#include "Manifest.h"
#include "ZELCommands/ZELStrongModule.h"
#include "ZELCommandsHost/ModuleAccess.h"

namespace TavoShell {

// The name under which scripts call a registered command ("App.open").
using TavoHost::ScriptCallName;
// The input property that an argument name stands for, or nullptr.
using TavoHost::ArgumentProperty;

// How a script calls the command, with each argument's type and optional
// arguments marked: "App.open(filename: string)",
// "App.enableUpdateOnContentModified(enable?: boolean)".
std::wstring CallForm(const std::string& callName,
                      const ZELCommandsNamespace::RegisteredCommand& command);

}  // namespace TavoShell
