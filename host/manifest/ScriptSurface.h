#pragma once

#include <string>
#include <vector>

#include "CallableDescription.h"
#include "ZELCommands/ZELStrongModule.h"

namespace TavoHost {

// A script extension as registered through App.addExtension.
struct ExtensionRecord {
    std::vector<std::wstring> nameParts;
    std::vector<std::wstring> arguments;
    std::wstring description;
};

// The module whose commands scripts call.
struct ModuleSummary {
    std::string name;
    std::wstring description;
    std::string scriptNamespace;  // "App"
};

// Everything a script can call, as the running host knows it.
struct ScriptSurface {
    ModuleSummary module;
    std::vector<CallableDescription> commands;
    std::vector<ExtensionRecord> extensions;
    // The functions of the shell itself (print, Host.*, View.*).
    std::vector<CallableDescription> hostFunctions;
};

ModuleSummary SummaryOf(const ZELCommandsNamespace::ZELStrongModule& module);

// The surface of `module` alone: its summary and the descriptions of its
// commands.
ScriptSurface ModuleSurface(const ZELCommandsNamespace::ZELStrongModule& module);

}  // namespace TavoHost
