#include "BenchEnvironment.h"

namespace TavoBench {

BenchEnvironment& Environment() {
    // Never destroyed: benchmarks may still hold command objects whose code
    // lives in the module when static destructors run.
    static BenchEnvironment* environment = new BenchEnvironment();
    return *environment;
}

}  // namespace TavoBench
