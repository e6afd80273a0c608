/*
 * Bundles the single session, the shell, the application and the extension registry behind the
 * session manager interface. All four are members, so the pointers and references handed out are
 * valid only as long as the manager lives. The overrides serve callers that know the interfaces,
 * while the plain accessors give the host the same objects as their concrete types, with setters
 * such as SetQuitHandler.
 */
#pragma once

#include <functional>

#include "ExtensionRegistry.h"
#include "HeadlessSession.h"
#include "TavoCore/SessionMgr.h"

namespace TavoHost {

class HeadlessShell : public TavoCore::Shell {
  public:
    Brennic::AScriptEngine* GetScriptEngine() const override { return engine_; }
    void SetScriptEngine(Brennic::AScriptEngine* engine) { engine_ = engine; }

  private:
    // Not owned: the host must keep the engine alive while it is set here, or set null first.
    Brennic::AScriptEngine* engine_ = nullptr;
};

// Quit only passes the request on: the host decides how to end.
class HeadlessApplication : public TavoCore::Application {
  public:
    void Quit() override {
        // Without a handler, Quit does nothing; calling an empty std::function would throw.
        if (onQuit_) {
            onQuit_();
        }
    }
    void SetQuitHandler(std::function<void()> handler) { onQuit_ = std::move(handler); }

  private:
    std::function<void()> onQuit_;
};

class HeadlessSessionMgr : public TavoCore::SessionMgr {
  public:
    TavoCore::ASession* GetActiveSession() override { return &session_; }
    TavoCore::Shell* GetShell() override { return &shell_; }
    TavoCore::Application* GetApplication() override { return &application_; }
    bool AddExtensionInfo(std::vector<std::wstring> nameParts, std::vector<std::wstring> arguments,
                          const std::wstring& description) override {
        return extensions_.AddExtension(nameParts, arguments, description);
    }
    bool FindExtensions(const std::wstring& keyword, std::vector<std::wstring>& matches) override {
        return extensions_.Find(keyword, matches);
    }

    HeadlessSession& Session() { return session_; }
    HeadlessShell& Shell() { return shell_; }
    HeadlessApplication& Application() { return application_; }
    ExtensionRegistry& Extensions() { return extensions_; }

  private:
    HeadlessSession session_;
    HeadlessShell shell_;
    HeadlessApplication application_;
    ExtensionRegistry extensions_;
};

}  // namespace TavoHost
