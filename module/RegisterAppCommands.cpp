/*
 * Puts the module's nineteen command classes on its command list, one RegisterCommand call for
 * each.
 */
#include "RegisterAppCommands.h"

#include "AddExtension.h"
#include "AppImportLumora.h"
#include "AppOpenLumora.h"
#include "AppSaveLumora.h"
#include "ClearDocument.h"
#include "EnableUpdateOnContentModified.h"
#include "EngineVersion.h"
#include "Exit.h"
#include "FindExtensions.h"
#include "GetContentType.h"
#include "GetPickRayEvent.h"
#include "Help.h"
#include "ListPlugins.h"
#include "LoadPlugin.h"
#include "LoadScript.h"
#include "Redo.h"
#include "RegisterCommand.h"
#include "SetHotkey.h"
#include "Undo.h"
#include "UnsetHotkey.h"

namespace Tavo::AppScriptCommands {

// A class with an optional property takes two entries in a row, the command and then its options
// constructor, so inserting a line shifts everything after it. EnableUpdateOnContentModified is
// such a case through its optional enable. Each class must be constructible without arguments,
// since prototype and factory both create it that way.
void RegisterAppCommands(ZELCommandsNamespace::ZELStrongModule& module) {
    RegisterCommand<AddExtension>(module);
    RegisterCommand<ClearDocument>(module);
    RegisterCommand<Exit>(module);
    RegisterCommand<GetContentType>(module);
    RegisterCommand<EnableUpdateOnContentModified>(module);
    RegisterCommand<EngineVersion>(module);
    RegisterCommand<FindExtensions>(module);
    RegisterCommand<Help>(module);
    RegisterCommand<AppOpenLumora>(module);
    RegisterCommand<AppImportLumora>(module);
    RegisterCommand<AppSaveLumora>(module);
    RegisterCommand<LoadPlugin>(module);
    RegisterCommand<ListPlugins>(module);
    RegisterCommand<LoadScript>(module);
    RegisterCommand<GetPickRayEvent>(module);
    RegisterCommand<Redo>(module);
    RegisterCommand<SetHotkey>(module);
    RegisterCommand<Undo>(module);
    RegisterCommand<UnsetHotkey>(module);
}

}  // namespace Tavo::AppScriptCommands
