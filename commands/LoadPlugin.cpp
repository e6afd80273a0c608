#include "LoadPlugin.h"

#include <stdexcept>

#include "CommandDeclaration.h"
#include "TavoCore/Plugins.h"

namespace Tavo::AppScriptCommands {

LoadPlugin::LoadPlugin() {
    RegisterCommandInfo("LoadPlugin", L"Loads a plug-in for the application.");
    DeclareInputProperty<&LoadPlugin::fileName_>(this, "filename",
                                                 L"The filename of the plug-in to load.");
    DeclareReturnProperty<&LoadPlugin::returnValue_>(this, L"A success message.");
    DeclareArguments(this, {"filename"});
}

LoadPlugin::~LoadPlugin() = default;

void LoadPlugin::RunImpl() {
    // The core takes the name as a NUL-terminated text, so a name with a NUL
    // inside would reach it as a shorter name of another file: such a name
    // loads nothing. Any other name goes to the core unexamined; only the core
    // knows what it can load.
    if (fileName_.find(L'\0') != std::wstring::npos ||
        !TavoCore::ScriptPluginManager::Instance().LoadPluginFile(fileName_.c_str())) {
        throw std::runtime_error("Plug-in could not be loaded!");
    }
    returnValue_ = L"Plug-in Loaded!";
}

}  // namespace Tavo::AppScriptCommands
