#pragma once

#include <string>
#include <vector>

#include "TavoCore/Export.h"

namespace TavoCore {

class PluginInfoAccess;

class TAVO_API PluginInfo {
  public:
    const std::string& GetName() const { return name_; }
    const std::wstring& GetDescription() const { return description_; }
    const std::vector<std::string>& GetProducts() const { return products_; }

  private:
    friend class PluginInfoAccess;

    std::string name_;
    std::wstring description_;
    std::vector<std::string> products_;
};

class TAVO_API APluginFactory {
  public:
    virtual ~APluginFactory();
    virtual PluginInfo GetInfo() const = 0;
};

class TAVO_API AScriptModulePluginFactory {
  public:
    virtual ~AScriptModulePluginFactory();
    virtual PluginInfo GetInfo() const = 0;
};

// The registry of the core's plug-ins.
class TAVO_API PluginManager {
  public:
    virtual ~PluginManager();
    static PluginManager& Instance();  // std::logic_error when none is installed
    // The loaded plug-ins in order; entries may be nullptr. They stay owned by the manager.
    virtual std::vector<APluginFactory*> GetPlugins() = 0;
};

// The registry of loaded script modules.
class TAVO_API ScriptPluginManager {
  public:
    virtual ~ScriptPluginManager();
    static ScriptPluginManager& Instance();  // std::logic_error when none is installed
    virtual std::vector<AScriptModulePluginFactory*> GetPlugins() = 0;
    // Loads a plug-in from a file; `fileName` is NUL-terminated UTF-16. True when loaded.
    virtual bool LoadPluginFile(const wchar_t* fileName) = 0;
};

}  // namespace TavoCore
