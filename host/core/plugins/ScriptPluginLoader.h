#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Expected.h"
#include "TavoCore/Plugins.h"

namespace TavoHost {

// The script plug-in manager: loads shared libraries through the entry point
// of ScriptPlugin.h and lists them in the order they were loaded. Libraries
// stay loaded until the manager ends.
class ScriptPluginLoader : public TavoCore::ScriptPluginManager {
  public:
    ScriptPluginLoader();
    ScriptPluginLoader(const ScriptPluginLoader&) = delete;
    ScriptPluginLoader& operator=(const ScriptPluginLoader&) = delete;
    ~ScriptPluginLoader() override;

    std::vector<TavoCore::AScriptModulePluginFactory*> GetPlugins() override;
    // False for a missing file, a file that is no loadable library, a
    // library without a usable entry point, or a library (or plug-in name)
    // already loaded; LastError then says which.
    bool LoadPluginFile(const wchar_t* fileName) override;
    const std::wstring& LastError() const { return lastError_; }
    // Empties LastError, so that a refusal made before the core was asked
    // (by the command itself) is not taken for the core's.
    void ForgetLastError() { lastError_.clear(); }

  private:
    struct Loaded;
    // The load itself, of the file named `name` (UTF-8).
    Expected<void> Load(const std::string& name);

    std::vector<std::unique_ptr<Loaded>> loaded_;
    std::wstring lastError_;
};

}  // namespace TavoHost
