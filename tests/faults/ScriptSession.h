#pragma once

#include <string>

#include "ZELCommands/ZELStrongModule.h"
#include "bridge/CallContext.h"
#include "bridge/CommandFunctions.h"
#include "bridge/CoreAccess.h"
#include "engine/DuktapeEngine.h"

namespace TavoReliability {

// The host side that the shell's own functions (print, Host.*, the colour and
// view functions) reach; it keeps what they set and binds no key.
class StubCoreAccess final : public TavoShell::CoreAccess {
  public:
    TavoHost::ViewSettings& GetViewSettings() override { return settings_; }
    void SetTessellationParameters(double, double, double) override {}
    bool PressKey(const std::wstring&, std::wstring& error) override {
        error = L"nothing bound";
        return false;
    }
    void FireRay(const ZELVizCore::Ray&) override {}
    bool SaveViewImage(const std::wstring&, int, int, std::wstring& error) override {
        error = L"no view to render";
        return false;
    }
    bool PickAt(int, int, std::wstring& error) override {
        error = L"no view to pick in";
        return false;
    }
    bool WriteTextFile(const std::wstring&, const std::string&, std::wstring& error) override {
        error = L"no files are written in this session";
        return false;
    }
    void SetSaveEncoding(TavoHost::FileEncoding) override {}
    void SetHistoryBudget(std::size_t) override {}
    void RenderView() override {}

  private:
    TavoHost::ViewSettings settings_;
};

// A fresh script engine wired as the shell wires it: the module's commands on
// its namespace object, View and the host functions beside them. The
// application core behind the commands is whatever is installed as the
// session manager (a recording core in these tests), so no file is written.
class ScriptSession {
  public:
    explicit ScriptSession(const ZELCommandsNamespace::ZELStrongModule& module);
    ScriptSession(const ScriptSession&) = delete;
    ScriptSession& operator=(const ScriptSession&) = delete;

    TavoShell::DuktapeEngine& Engine() { return engine_; }
    bool RunStartupScript();
    bool Run(const std::wstring& code);
    std::wstring LastError() { return engine_.GetLastErrorMessage(); }

  private:
    const ZELCommandsNamespace::ZELStrongModule& module_;
    StubCoreAccess access_;
    // No program folder of its own: scripts that look for files beside the
    // shell find none.
    TavoShell::ShellServices services_{&access_, "/nonexistent", {}};
    // Declared before the engine: the engine's functions point into it.
    TavoShell::CommandFunctions commands_;
    TavoShell::DuktapeEngine engine_;
};

}  // namespace TavoReliability
