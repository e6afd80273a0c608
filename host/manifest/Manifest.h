#pragma once

#include <string>
#include <vector>

#include "ZELCommands/ZELStrongModule.h"
#include "ZELCommandsHost/ModuleAccess.h"

namespace TavoHost {

// A script extension as registered through App.addExtension.
struct ExtensionRecord {
    std::vector<std::wstring> nameParts;
    std::vector<std::wstring> arguments;
    std::wstring description;
};

// A function that the host itself defines for scripts (print, Host.*, View.*).
struct HostFunction {
    struct Parameter {
        std::string name;
        std::string type;  // a TypeScript type
        bool optional = false;
    };
    std::string dottedName;  // "Host.pressKey"
    std::vector<Parameter> parameters;
    std::string resultType;  // a TypeScript type
    std::string description;
    bool isValue = false;  // a property of type resultType, not a function
};

// Everything a script can call, as the running host knows it.
struct ScriptSurface {
    const ZELCommandsNamespace::ZELStrongModule* module = nullptr;
    std::vector<ExtensionRecord> extensions;
    std::vector<HostFunction> hostFunctions;
};

// The name under which scripts call a registered command: the namespace, a
// dot and the registered name with its first letter lower-cased ("App.open").
std::string ScriptCallName(const std::string& scriptNamespace, const std::string& registeredName);

// The input property that an argument name of `command` stands for, or nullptr.
const ZELCommandsNamespace::PropertyInfo* ArgumentProperty(
    const ZELCommandsNamespace::RegisteredCommand& command, const std::string& argument);

// The JSON manifest of the surface (shape documented in docs/MANIFEST.md).
std::string ManifestJson(const ScriptSurface& surface);

// A TypeScript declaration file for the surface's namespaces.
std::string TypeScriptDeclarations(const ScriptSurface& surface);

}  // namespace TavoHost
