#include <benchmark/benchmark.h>

#include <stdexcept>

#include "RegisterBenchmarks.h"
#include "ScriptCalls.h"

namespace TavoBench {
namespace {

// Calls per timed repetition: enough to make the loop's own cost per call
// small against the call, few enough to keep repetitions short.
constexpr std::size_t kCallsPerLoop = 1000;

ScriptCalls& Calls() {
    static ScriptCalls* calls = new ScriptCalls();
    return *calls;
}

void ScriptLoop(benchmark::State& state, const char* loop) {
    try {
        Calls().Loop(loop, kCallsPerLoop);
    } catch (const std::runtime_error& error) {
        state.SkipWithError(error.what());
        return;
    }
    for (auto _ : state) {
        Calls().Loop(loop, kCallsPerLoop);
    }
    state.counters["calls"] = static_cast<double>(kCallsPerLoop);
}

}  // namespace

void RegisterScriptCallBenchmarks() {
    for (const char* loop : kScriptLoops) {
        benchmark::RegisterBenchmark((std::string("ScriptCall/") + loop).c_str(), &ScriptLoop, loop)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace TavoBench
