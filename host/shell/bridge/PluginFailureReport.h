#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "ZELCommandsHost/ModuleAccess.h"

namespace TavoShell {

// The module's refusal of a plug-in is one fixed text; the core knows why it
// refused. `forget` empties the core's reason, `reason` reads it (empty when
// the core was not asked). The shell sets them once, for its core.
struct PluginFailureSource {
    std::function<void()> forget;
    std::function<std::wstring()> reason;
};
void SetPluginFailureSource(PluginFailureSource source);

// Spans the run of one command. When the command loads plug-ins and fails,
// the core's reason goes to `err` as a line of its own behind the call's
// name ("App.loadPlugin: Cannot load ..."): the script's error keeps the
// module's text.
class PluginFailureReport {
  public:
    PluginFailureReport(const ZELCommandsNamespace::RegisteredCommand& command,
                        const std::string& callName, std::FILE* err = stderr);
    ~PluginFailureReport();
    PluginFailureReport(const PluginFailureReport&) = delete;
    PluginFailureReport& operator=(const PluginFailureReport&) = delete;

  private:
    bool watching_;
    int unwinding_;
    const std::string& callName_;
    std::FILE* err_;
};

}  // namespace TavoShell
