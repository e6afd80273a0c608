#include "EngineVersion.h"

#include "CommandDeclaration.h"
#include "TavoCore/SessionMgr.h"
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
    Brennic::AScriptEngine* engine = TavoCore::SessionMgr::Instance().GetShell()->GetScriptEngine();
    returnValue_ = WidenBytes(engine->GetVersion());
}

}  // namespace Tavo::AppScriptCommands
