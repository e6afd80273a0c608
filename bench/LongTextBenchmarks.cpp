/*
 * Times one function over growing or differing text counts: a shared template takes the function
 * as its argument, and the registration adds a benchmark of each function for each count.
 */
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "LongTexts.h"
#include "RegisterBenchmarks.h"

namespace TavoBench {
namespace {

template <std::size_t (*Once)(std::size_t)>
void LongText(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    try {
        // An untimed first run turns a runtime_error into a skipped benchmark with its message;
        // the timed runs below stand outside the try.
        Once(count);
    } catch (const std::runtime_error& error) {
        state.SkipWithError(error.what());
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Once(count));
    }
    // Counts the items of all iterations, so the rate is per item and comparable between counts.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

}  // namespace

void RegisterLongTextBenchmarks() {
    for (const std::size_t count : kLongTextCounts) {
        const auto n = static_cast<std::int64_t>(count);
        benchmark::RegisterBenchmark("LongText/ListPlugins", &LongText<&ListPluginsOnce>)
            ->Arg(n)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("LongText/FindExtensions", &LongText<&FindExtensionsOnce>)
            ->Arg(n)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace TavoBench
