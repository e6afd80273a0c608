/*
 * Fetches the script engine's version text, widens it and keeps it as the command's result.
 */
#include "EngineVersion.h"

#include "CommandDeclaration.h"
#include "CoreParts.h"
#include "TextConversion.h"

namespace Tavo::AppScriptCommands {

EngineVersion::EngineVersion() {
    RegisterCommandInfo("engineVersion", L"Prints information about the scripting engine.");
    DeclareReturnProperty<&EngineVersion::returnValue_>(
        this, L"The engine information returned from the engine.");
    DeclareArguments(this, {});
}

EngineVersion::~EngineVersion() = default;

void EngineVersion::RunImpl() {
    // ScriptEngine throws before the assignment when shell or engine is absent, so the earlier
    // text then stays.
    returnValue_ = WidenBytes(ScriptEngine("App.engineVersion").GetVersion());
}

}  // namespace Tavo::AppScriptCommands
