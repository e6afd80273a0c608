#pragma once

#include <string>
#include <vector>

#include "bridge/CoreAccess.h"
#include "duktape.h"

namespace TavoShell {

struct ShellFunction;

// What the shell's functions are handed beside their arguments.
struct ShellServices {
    CoreAccess* core = nullptr;
    std::string programFolder;
    std::vector<std::wstring> scriptArguments;  // Host.args
};

// One call of a shell function as its body sees it beside its typed
// arguments: the engine, the function's name for its own texts, and the
// services.
class CallContext {
  public:
    CallContext(duk_context* context, const ShellFunction& function, const ShellServices& services)
        : context_(context), function_(function), services_(services) {}

    duk_context* Engine() const { return context_; }
    const ShellFunction& Function() const { return function_; }
    const std::string& CallName() const;
    CoreAccess& Core() const { return *services_.core; }
    const std::string& ProgramFolder() const { return services_.programFolder; }
    const std::vector<std::wstring>& ScriptArguments() const { return services_.scriptArguments; }

  private:
    duk_context* context_;
    const ShellFunction& function_;
    const ShellServices& services_;
};

}  // namespace TavoShell
