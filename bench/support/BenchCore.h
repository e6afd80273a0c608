#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "CoreInstallation.h"
#include "TavoCore/Plugins.h"
#include "TavoCore/SessionMgr.h"
#include "ZELCommands/CommandBase.h"

namespace TavoBench {

// The smallest application core the commands can run against: it answers at
// once and records nothing, so that what a benchmark measures is the command
// path and not the core. Constructing it installs it as the session manager,
// both plug-in managers and the message sink; destroying it puts back what
// was installed before.
class BenchCore {
  public:
    BenchCore();
    ~BenchCore();
    BenchCore(const BenchCore&) = delete;
    BenchCore& operator=(const BenchCore&) = delete;

    // Holds `count` plug-ins of two products each, half in each manager.
    void SetPluginCount(std::size_t count);
    // Registers `count` extensions "Docs.getColorNumber<i>" in place of
    // those before; FindExtensions searches them as the headless core does.
    void SetExtensionMatchCount(std::size_t count);

    // The core call of GetContentType, for a bare binding to make.
    std::wstring ContentTypes();

    struct Parts;

  private:
    std::unique_ptr<Parts> parts_;
    TavoCore::CoreInstallation installation_;
};

}  // namespace TavoBench
