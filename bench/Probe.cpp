// Runs one measured scenario, for callgrind to count its instructions:
//   valgrind --tool=callgrind --collect-atstart=no tavo_probe <scenario> ...
// Collection is switched on around the measured part only. The probe prints
// "units <n>": the number of repetitions (or items) the count covers.
//
// Scenarios:
//   module-load <repetitions>       dlopen + factory + release + dlclose
//   floor-load <repetitions>        the same for the floor library
//   class-floor-load <repetitions>  the same for the class floor library
//   construct <label> <repetitions> construction and destruction of a class
//   list-plugins <count>            one ListPlugins run with <count> plug-ins
//   find-extensions <count>         one FindExtensions run over <count> extensions
//   script-loop <loop> <calls>      one script loop (see ScriptCalls.h)
//   string-conversion <which> <units> one conversion (see StringConversions.h)
//   classes                         prints the label of every registration
//   allocations                     prints allocations per construction
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

#include "AllocationFloor.h"
#include "BenchEnvironment.h"
#include "CommandCalls.h"
#include "LongTexts.h"
#include "ZELCommandsHost/ModuleAccess.h"
#ifdef TAVO_BENCH_SCRIPT_CALLS
#include "ScriptCalls.h"
#include "StringConversions.h"
#endif

namespace TavoBench {
namespace {

template <class Body>
void Measured(std::size_t units, Body&& body) {
    CALLGRIND_TOGGLE_COLLECT;
    body();
    CALLGRIND_TOGGLE_COLLECT;
    std::printf("units %zu\n", units);
}

const ZELCommandsNamespace::RegisteredCommand& ByLabel(const std::string& label) {
    for (const auto& command : GetCommands(Environment().module.Module())) {
        if (Label(command) == label) {
            return command;
        }
    }
    throw std::runtime_error("no registration " + label);
}

void PrintAllocations() {
    const auto& module = Environment().module.Module();
    std::printf("%-36s %9s %7s %7s\n", "class", "measured", "needed", "excess");
    for (const auto& command : GetCommands(module)) {
        MeasureConstruction(command);  // first construction may fill caches
        const std::size_t measured = MeasureConstruction(command);
        const AllocationFloor floor = FloorOf(module, command);
        std::printf("%-36s %9zu %7zu %7lld\n", Label(command).c_str(), measured, floor.Count(),
                    static_cast<long long>(measured) - static_cast<long long>(floor.Count()));
        for (const std::string& item : floor.items) {
            std::printf("    needed: %s\n", item.c_str());
        }
    }
}

int Run(int argc, char** argv) {
    const std::string scenario = argc > 1 ? argv[1] : "";
    const auto number = [&](int index) {
        return static_cast<std::size_t>(std::stoul(argc > index ? argv[index] : "1"));
    };
    if (scenario == "module-load") {
        const std::size_t repetitions = number(2);
        LoadModuleOnce(ModulePath());
        Measured(repetitions, [&] {
            for (std::size_t i = 0; i < repetitions; ++i)
                LoadModuleOnce(ModulePath());
        });
    } else if (scenario == "floor-load" || scenario == "class-floor-load") {
        const std::size_t repetitions = number(2);
        const std::size_t classes = [] {
            const LoadedModule module(ModulePath());
            return RegisteredClassCount(module.Module());
        }();
        const bool bare = scenario == "floor-load";
        const auto once = [&] {
            bare ? LoadFloorOnce(FloorLibraryPath(), classes)
                 : LoadClassFloorOnce(ClassFloorLibraryPath(), classes);
        };
        once();
        Measured(repetitions, [&] {
            for (std::size_t i = 0; i < repetitions; ++i) {
                once();
            }
        });
    } else if (scenario == "construct" && argc > 2) {
        const auto& command = ByLabel(argv[2]);
        const std::size_t repetitions = number(3);
        command.factory();
        Measured(repetitions, [&] {
            for (std::size_t i = 0; i < repetitions; ++i)
                command.factory();
        });
    } else if (scenario == "list-plugins" || scenario == "find-extensions") {
        const std::size_t count = number(2);
        const auto once = scenario == "list-plugins" ? &ListPluginsOnce : &FindExtensionsOnce;
        // The first run sets up the core and warms the command path.
        once(count);
        Measured(count, [&] { once(count); });
#ifdef TAVO_BENCH_SCRIPT_CALLS
    } else if (scenario == "script-loop" && argc > 2) {
        ScriptCalls calls;
        const std::size_t n = number(3);
        // The first run compiles nothing new but fills the engine's caches.
        calls.Loop(argv[2], n);
        Measured(n, [&] { calls.Loop(argv[2], n); });
    } else if (scenario == "string-conversion" && argc > 2) {
        const std::size_t units = number(3);
        ConvertOnce(argv[2], units);
        Measured(units, [&] { ConvertOnce(argv[2], units); });
#endif
    } else if (scenario == "classes") {
        for (const auto& command : GetCommands(Environment().module.Module())) {
            std::printf("%s\n", Label(command).c_str());
        }
    } else if (scenario == "allocations") {
        PrintAllocations();
    } else {
        std::cerr << "unknown scenario; see the head of Probe.cpp\n";
        return 2;
    }
    return 0;
}

}  // namespace
}  // namespace TavoBench

int main(int argc, char** argv) {
    try {
        return TavoBench::Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tavo_probe: %s\n", error.what());
        return 1;
    }
}
