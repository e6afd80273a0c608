#pragma once

#include <memory>
#include <vector>

#include "TavoCore/Plugins.h"

namespace TavoHost {

// A plug-in entry whose information is fixed when it is made.
class FixedPluginInfo : public TavoCore::APluginFactory {
  public:
    explicit FixedPluginInfo(TavoCore::PluginInfo info) : info_(std::move(info)) {}
    TavoCore::PluginInfo GetInfo() const override { return info_; }

  private:
    TavoCore::PluginInfo info_;
};

// The plug-in manager of the headless core lists the core's own components:
// the file reader (its products are the extensions it reads) and the file
// writer (the extensions it writes).
class CorePlugins : public TavoCore::PluginManager {
  public:
    CorePlugins();
    std::vector<TavoCore::APluginFactory*> GetPlugins() override;

  private:
    std::vector<std::unique_ptr<FixedPluginInfo>> components_;
};

}  // namespace TavoHost
