#pragma once

namespace TavoBench {

// Benchmarks whose cases follow from what the module registers; each adds
// its cases to Google Benchmark's list before the run.
void RegisterCommandObjectBenchmarks();
void RegisterLongTextBenchmarks();
// Only in a build with the shell's engine (TAVO_BENCH_SCRIPT_CALLS).
void RegisterScriptCallBenchmarks();
void RegisterStringConversionBenchmarks();

}  // namespace TavoBench
