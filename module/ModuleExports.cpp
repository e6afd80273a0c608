/*
 * Builds the module object for the App commands, handing it the registration function and the
 * start-up script function as pointers. Initialize runs before the object is returned, so a caller
 * of the factory gets a module that is already initialised.
 */
#include "ModuleExports.h"

#include "AppStartupScript.h"
#include "RegisterAppCommands.h"

std::shared_ptr<ZELCommandsNamespace::ZELStrongModule> CreateAndInitAppScriptStrongCommands() {
    std::shared_ptr<ZELCommandsNamespace::ZELStrongModule> module(
        new ZELCommandsNamespace::ZELStrongModule(std::string("App_ScriptStrongCommands"),
                                                  std::wstring(L"App_ScriptStrongCommands module"),
                                                  std::string("App"),
                                                  &Tavo::AppScriptCommands::RegisterAppCommands,
                                                  &Tavo::AppScriptCommands::GetAppStartupScript));
    module->Initialize();
    return module;
}

int VARNOK_QUANDER_KWXV_INTERNAL_AppScriptStrongCommands() {
    return 1;
}
