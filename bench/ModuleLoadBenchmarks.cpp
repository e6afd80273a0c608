#include <benchmark/benchmark.h>

#include "ModuleLibrary.h"

namespace TavoBench {
namespace {

// dlopen of the module, its factory with the registration of every class,
// the release of the module object and dlclose.
void ModuleLoad(benchmark::State& state) {
    for (auto _ : state) {
        LoadModuleOnce(ModulePath());
    }
}

// The floor: dlopen of an empty library with the same dependencies and the
// registration of as many bare functions as the module registers classes.
void FloorLoad(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        LoadFloorOnce(FloorLibraryPath(), count);
    }
}

// The floor like for like: as many C++ classes with virtual functions, each
// registering a factory and building a prototype, with the same dependencies.
void ClassFloorLoad(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        LoadClassFloorOnce(ClassFloorLibraryPath(), count);
    }
}

std::int64_t ClassCount() {
    const LoadedModule module(ModulePath());
    return static_cast<std::int64_t>(RegisteredClassCount(module.Module()));
}

BENCHMARK(ModuleLoad)->Name("ModuleLoad/module");
BENCHMARK(FloorLoad)->Name("ModuleLoad/floor")->Arg(ClassCount());
BENCHMARK(ClassFloorLoad)->Name("ModuleLoad/classFloor")->Arg(ClassCount());

}  // namespace
}  // namespace TavoBench
