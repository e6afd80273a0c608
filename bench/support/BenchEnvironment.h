#pragma once

#include "BenchCore.h"
#include "ModuleLibrary.h"

namespace TavoBench {

// What every in-process benchmark runs against: the bench core, installed
// first, and the module loaded through its exported factory, as the host
// loads it. Made on first use and kept for the life of the process.
struct BenchEnvironment {
    BenchCore core;
    LoadedModule module{ModulePath()};
};

BenchEnvironment& Environment();

}  // namespace TavoBench
