/*
 * Loads shared libraries with dlopen and runs the load measurements on them: the real module
 * through its factory, and two floor libraries through their registration entries. In each case
 * whatever the library's code created has to be destroyed while the library is still open, and the
 * order of declarations sees to that.
 */
#include "ModuleLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

#include "BareFunctions.h"
#include "ClassFactories.h"
#include "ZELCommandsHost/ModuleAccess.h"

namespace TavoBench {
namespace {

using ModuleFactory = std::shared_ptr<ZELCommandsNamespace::ZELStrongModule> (*)();
// The Itanium-mangled name of a function without parameters. The mangling does not encode the
// return type, so a mismatch with ModuleFactory would go unnoticed here.
constexpr const char* kFactorySymbol = "_Z36CreateAndInitAppScriptStrongCommandsv";

}  // namespace

SharedLibrary::SharedLibrary(const std::string& path)
    : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    // Throwing from the constructor means the destructor does not run, so dlclose is not called
    // with a null handle.
    if (handle_ == nullptr) {
        throw std::runtime_error(std::string("dlopen failed: ") + dlerror());
    }
}

SharedLibrary::~SharedLibrary() {
    dlclose(handle_);
}

void* SharedLibrary::Symbol(const char* symbol) const {
    void* address = dlsym(handle_, symbol);
    if (address == nullptr) {
        throw std::runtime_error(std::string("missing symbol ") + symbol);
    }
    return address;
}

// library_ is initialized first because the factory is looked up in it. If the lookup or the
// factory throws, library_ is already complete and gets closed.
LoadedModule::LoadedModule(const std::string& path)
    : library_(path), module_(reinterpret_cast<ModuleFactory>(library_.Symbol(kFactorySymbol))()) {}

LoadedModule::~LoadedModule() {
    // Runs before the members are destroyed, hence before library_ closes the code that the module
    // object may still need.
    module_.reset();
}

const char* ModulePath() {
    return TAVO_MODULE_PATH;
}
const char* FloorLibraryPath() {
    return TAVO_FLOOR_LIBRARY_PATH;
}
const char* ClassFloorLibraryPath() {
    return TAVO_CLASS_FLOOR_LIBRARY_PATH;
}

void LoadModuleOnce(const char* path) {
    LoadedModule module(path);
}

void LoadFloorOnce(const char* path, std::size_t count) {
    SharedLibrary library(path);
    TavoBenchFloor::BareFunctionRegistry registry;
    reinterpret_cast<TavoBenchFloor::RegisterBareFunctionsEntry>(
        library.Symbol(TavoBenchFloor::kRegisterSymbol))(registry, count);
    // The registry, declared after the library, goes before it is closed.
}

void LoadClassFloorOnce(const char* path, std::size_t count) {
    // Declared before the registry so that it is closed after the registry is gone.
    SharedLibrary library(path);
    TavoBenchFloor::ClassFactoryRegistry registry;
    reinterpret_cast<TavoBenchFloor::RegisterClassFactoriesEntry>(
        library.Symbol(TavoBenchFloor::kRegisterClassesSymbol))(registry, count);
}

std::size_t RegisteredClassCount(const ZELCommandsNamespace::ZELStrongModule& module) {
    std::size_t count = 0;
    for (const auto& command : GetCommands(module)) {
        // A class registered with one options constructor appears twice in the list and adds 1.
        count += command.isConstructor ? 0 : 1;
    }
    return count;
}

}  // namespace TavoBench
