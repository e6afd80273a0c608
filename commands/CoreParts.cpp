/*
 * Looks up core objects through the session manager singleton and hands them back as references,
 * so that callers need no null test of their own. Nothing is cached here: each call asks the
 * manager again. An empty answer goes to one shared helper, which builds the error text and
 * throws.
 */
#include "CoreParts.h"

#include <stdexcept>
#include <string>

namespace Tavo::AppScriptCommands {
namespace {

// For "App.exit" without an application the text reads: "App.exit" cannot run: there is no
// application.
[[noreturn]] void RefuseWithout(const char* callName, const char* missing) {
    throw std::runtime_error("\"" + std::string(callName) + "\" cannot run: " + missing + ".");
}

}  // namespace

TavoCore::ASession& ActiveSession(const char* callName) {
    TavoCore::ASession* session = TavoCore::SessionMgr::Instance().GetActiveSession();
    if (session == nullptr) {
        RefuseWithout(callName, "there is no active session");
    }
    return *session;
}

Brennic::AScriptEngine& ScriptEngine(const char* callName) {
    TavoCore::Shell* shell = TavoCore::SessionMgr::Instance().GetShell();
    if (shell == nullptr) {
        RefuseWithout(callName, "there is no shell");
    }
    Brennic::AScriptEngine* engine = shell->GetScriptEngine();
    if (engine == nullptr) {
        RefuseWithout(callName, "the shell has no script engine");
    }
    return *engine;
}

TavoCore::Application& RunningApplication(const char* callName) {
    TavoCore::Application* application = TavoCore::SessionMgr::Instance().GetApplication();
    if (application == nullptr) {
        RefuseWithout(callName, "there is no application");
    }
    return *application;
}

}  // namespace Tavo::AppScriptCommands
