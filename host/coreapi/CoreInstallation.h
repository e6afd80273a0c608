#pragma once

#include <optional>

#include "ScopeGuard.h"
#include "TavoCoreHost/Singletons.h"
#include "ZELCommands/CommandBase.h"
#include "ZELCommandsHost/MessageSink.h"

namespace TavoCore {

// The parts of an application core that the process-wide singletons hand out.
struct CoreParts {
    SessionMgr* sessionMgr = nullptr;
    PluginManager* plugins = nullptr;
    ScriptPluginManager* scriptPlugins = nullptr;
};

// Installs a core's parts, and a message sink when one is given, for the
// life of this object. When it ends, also by an error passing, it puts back
// what was installed before, in the reverse order of installing.
class CoreInstallation {
  public:
    using Sink = ZELCommandsNamespace::IMessageSink;

    explicit CoreInstallation(const CoreParts& parts) : restore_(Install(parts, std::nullopt)) {}
    CoreInstallation(const CoreParts& parts, Sink* sink) : restore_(Install(parts, sink)) {}

  private:
    // What was installed before, and how to put it back.
    struct Previous {
        CoreParts parts;
        std::optional<Sink*> sink;
        void operator()() const {
            if (sink) {
                ZELCommandsNamespace::InstallMessageSink(*sink);
            }
            InstallScriptPluginManager(parts.scriptPlugins);
            InstallPluginManager(parts.plugins);
            InstallSessionMgr(parts.sessionMgr);
        }
    };

    static Previous Install(const CoreParts& parts, std::optional<Sink*> sink) {
        Previous previous;
        previous.parts.sessionMgr = InstallSessionMgr(parts.sessionMgr);
        previous.parts.plugins = InstallPluginManager(parts.plugins);
        previous.parts.scriptPlugins = InstallScriptPluginManager(parts.scriptPlugins);
        if (sink) {
            previous.sink = ZELCommandsNamespace::InstallMessageSink(*sink);
        }
        return previous;
    }

    Tavo::AppScriptCommands::ScopeGuard<Previous> restore_;
};

}  // namespace TavoCore
