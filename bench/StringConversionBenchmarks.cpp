/*
 * Times text conversions at two lengths: each name in kConversions becomes a benchmark at run
 * time, with the length passed as its argument.
 */
#include <benchmark/benchmark.h>

#include "RegisterBenchmarks.h"
#include "StringConversions.h"

namespace TavoBench {
namespace {

void Conversion(benchmark::State& state, const char* conversion) {
    const auto units = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConvertOnce(conversion, units));
    }
    // Counts units rather than calls, so that rates at both lengths compare: 10 iterations at
    // 100000 report 1000000 items.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * units));
}

}  // namespace

void RegisterStringConversionBenchmarks() {
    for (const char* conversion : kConversions) {
        benchmark::RegisterBenchmark((std::string("StringConversion/") + conversion).c_str(),
                                     &Conversion, conversion)
            ->Arg(100000)    // within the caches
            ->Arg(10000000)  // beyond them: memory speed
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace TavoBench
