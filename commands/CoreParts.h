#pragma once

#include "Brennic/AScriptEngine.h"
#include "TavoCore/SessionMgr.h"

namespace Tavo::AppScriptCommands {

// The parts of the application core that commands reach through the
// session manager, which may answer empty: before a session exists, or in a
// host without a shell or script engine. Each raises std::runtime_error then,
// with a text naming the command (its script name, such as "App.open") and
// the missing part, where going on would follow an empty pointer.
TavoCore::ASession& ActiveSession(const char* callName);
Brennic::AScriptEngine& ScriptEngine(const char* callName);
TavoCore::Application& RunningApplication(const char* callName);

}  // namespace Tavo::AppScriptCommands
