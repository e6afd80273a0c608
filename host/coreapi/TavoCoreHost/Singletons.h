#pragma once

#include "TavoCore/Export.h"
#include "TavoCore/Plugins.h"
#include "TavoCore/SessionMgr.h"

namespace TavoCore {

// Each installs `impl` (may be nullptr) as what Instance answers, and
// returns the one installed before.
TAVO_API SessionMgr* InstallSessionMgr(SessionMgr* impl);
TAVO_API PluginManager* InstallPluginManager(PluginManager* impl);
TAVO_API ScriptPluginManager* InstallScriptPluginManager(ScriptPluginManager* impl);

}  // namespace TavoCore
