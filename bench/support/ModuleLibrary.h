#pragma once

#include <memory>
#include <string>

#include "ZELCommands/ZELStrongModule.h"

namespace TavoBench {

// A shared library opened with dlopen and closed again when the object goes.
class SharedLibrary {
  public:
    explicit SharedLibrary(const std::string& path);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The address of `symbol`; std::runtime_error when it is missing.
    void* Symbol(const char* symbol) const;

  private:
    void* handle_;
};

// The command module as the host loads it: the library and the module object
// that its exported factory returned. The module object goes before the
// library is closed.
class LoadedModule {
  public:
    explicit LoadedModule(const std::string& path);
    ~LoadedModule();

    ZELCommandsNamespace::ZELStrongModule& Module() const { return *module_; }

  private:
    SharedLibrary library_;
    std::shared_ptr<ZELCommandsNamespace::ZELStrongModule> module_;
};

// Where the build put the module and the floor library.
const char* ModulePath();
const char* FloorLibraryPath();
const char* ClassFloorLibraryPath();

// Opens the module, calls its factory and releases everything again: the
// measured unit of a module load.
void LoadModuleOnce(const char* path);
// Opens the floor library and registers `count` bare functions through it.
void LoadFloorOnce(const char* path, std::size_t count);
// Opens the class floor library and registers `count` classes through it,
// each with a prototype built and dropped.
void LoadClassFloorOnce(const char* path, std::size_t count);

// Number of command classes the module registers (options constructors are
// registrations of a class already counted).
std::size_t RegisteredClassCount(const ZELCommandsNamespace::ZELStrongModule& module);

}  // namespace TavoBench
