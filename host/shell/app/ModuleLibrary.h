#pragma once

#include <memory>
#include <string>

#include "ZELCommands/ZELStrongModule.h"

namespace TavoShell {

// A command module loaded from its library file: the library stays loaded
// while this object lives, and the module object that its factory made once
// is kept here.
class ModuleLibrary {
  public:
    ModuleLibrary() = default;
    ~ModuleLibrary();
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    // Loads the library and calls its factory. False with `error` set (the
    // loader's reason, or the factory's error) when that fails.
    bool Load(const std::string& path, std::string& error);

    const std::shared_ptr<ZELCommandsNamespace::ZELStrongModule>& Module() const { return module_; }

    // Drops the module object and unloads the library. Everything that came
    // from the module must be gone by then.
    void Unload();

  private:
    void* handle_ = nullptr;
    std::shared_ptr<ZELCommandsNamespace::ZELStrongModule> module_;
};

// The folder of the running program, where the module is built beside it.
std::string ProgramFolder();

}  // namespace TavoShell
