/*
 * Takes the benchmark library's flags out of the command line, ends with 1 if arguments are left
 * over, then registers benchmarks, which must happen before they are run.
 */
#include <benchmark/benchmark.h>

#include "RegisterBenchmarks.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    TavoBench::RegisterCommandObjectBenchmarks();
    TavoBench::RegisterLongTextBenchmarks();
#ifdef TAVO_BENCH_SCRIPT_CALLS
    TavoBench::RegisterScriptCallBenchmarks();
    TavoBench::RegisterStringConversionBenchmarks();
#endif
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
