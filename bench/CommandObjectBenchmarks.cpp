/*
 * Registers one benchmark for each command of the loaded module. Each run makes an object through
 * the command's factory and drops it again, and reports the growth of AllocationCount per object.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationFloor.h"
#include "BenchEnvironment.h"
#include "CommandCalls.h"
#include "CountingAllocator.h"
#include "RegisterBenchmarks.h"
#include "ZELCommandsHost/ModuleAccess.h"

namespace TavoBench {
namespace {

using ZELCommandsNamespace::RegisteredCommand;

// Construction and destruction of one object through the registered factory.
void ConstructAndDestroy(benchmark::State& state, const RegisteredCommand* command) {
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        std::shared_ptr<ZELCommandsNamespace::CommandBase> object = command->factory();
        benchmark::DoNotOptimize(object.get());
    }
    // The difference is divided by the iterations: 3000 allocations over 1000 iterations are
    // reported as 3.
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
}

}  // namespace

void RegisterCommandObjectBenchmarks() {
    for (const RegisteredCommand& command : GetCommands(Environment().module.Module())) {
        // The benchmark runs after this function has returned and keeps the command's address, so
        // the entries must stay in place until then.
        benchmark::RegisterBenchmark(("CommandObject/" + Label(command)).c_str(),
                                     &ConstructAndDestroy, &command);
    }
}

}  // namespace TavoBench
