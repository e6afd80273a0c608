#pragma once

#include <string>

#include "ZELCommands/ZELStrongModule.h"

namespace TavoShell {

// The name under which scripts call a registered command: the namespace, a
// dot and the registered name with its first letter lower-cased ("App.open").
std::string ScriptCallName(const std::string& scriptNamespace, const std::string& registeredName);

// How a script calls the command, with each argument's type and optional
// arguments marked: "App.open(filename: string)",
// "App.enableUpdateOnContentModified(enable?: boolean)".
std::wstring CallForm(const std::string& callName,
                      const ZELCommandsNamespace::RegisteredCommand& command);

// The input property that an argument name stands for, or nullptr.
const ZELCommandsNamespace::PropertyInfo* ArgumentProperty(
    const ZELCommandsNamespace::RegisteredCommand& command, const std::string& argument);

}  // namespace TavoShell
