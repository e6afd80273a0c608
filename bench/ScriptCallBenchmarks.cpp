#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

#include "RegisterBenchmarks.h"
#include "ScriptCalls.h"
#include "bridge/ShellFunctionTable.h"
#include "bridge/ShellFunctions.h"
#include "engine/DuktapeEngine.h"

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

// The shell's own functions as the shell defines them, called through the
// binding that converts their arguments: calls that need no core, so that
// what is measured is the binding and the body alone.
constexpr const char kShellLoops[] = R"(
function shell_empty(n) { for (var i = 0; i < n; i++) { } }
function shell_rgb(n) { for (var i = 0; i < n; i++) { App.Color.RGB(1, 2, 3); } }
function shell_env(n) { for (var i = 0; i < n; i++) { Host.env("TAVO_BENCH_NOT_SET"); } }
function shell_programFolder(n) { for (var i = 0; i < n; i++) { Host.programFolder(); } }
)";

class ShellCalls {
  public:
    ShellCalls() {
        duk_context* context = engine_.Context();
        TavoShell::DefineShellFunctions(context, TavoShell::ShellFunctionTable(), services_);
        if (duk_peval_string(context, kShellLoops) != 0) {
            throw std::runtime_error(duk_safe_to_string(context, -1));
        }
        duk_pop(context);
    }

    void Loop(const std::string& name, std::size_t n) {
        duk_context* context = engine_.Context();
        duk_get_global_string(context, ("shell_" + name).c_str());
        duk_push_number(context, static_cast<double>(n));
        if (duk_pcall(context, 1) != DUK_EXEC_SUCCESS) {
            const std::string error = duk_safe_to_string(context, -1);
            duk_pop(context);
            throw std::runtime_error(error);
        }
        duk_pop(context);
    }

  private:
    // None of the functions called reaches the core.
    const TavoShell::ShellServices services_{nullptr, "/the/program/folder", {}};
    TavoShell::DuktapeEngine engine_;
};

ShellCalls& Shell() {
    static ShellCalls* calls = new ShellCalls();
    return *calls;
}

constexpr const char* kShellLoopNames[] = {"empty", "rgb", "env", "programFolder"};

void ShellLoop(benchmark::State& state, const char* loop) {
    try {
        Shell().Loop(loop, kCallsPerLoop);
    } catch (const std::runtime_error& error) {
        state.SkipWithError(error.what());
        return;
    }
    for (auto _ : state) {
        Shell().Loop(loop, kCallsPerLoop);
    }
    state.counters["calls"] = static_cast<double>(kCallsPerLoop);
}

}  // namespace

void RegisterScriptCallBenchmarks() {
    for (const char* loop : kScriptLoops) {
        benchmark::RegisterBenchmark((std::string("ScriptCall/") + loop).c_str(), &ScriptLoop, loop)
            ->Unit(benchmark::kMicrosecond);
    }
    for (const char* loop : kShellLoopNames) {
        benchmark::RegisterBenchmark((std::string("ScriptCall/shell_") + loop).c_str(), &ShellLoop,
                                     loop)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace TavoBench
