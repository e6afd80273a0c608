#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The floor of a module load: what a library must do at the least to make
// named native functions known to a host.
namespace TavoBenchFloor {

using BareFunction = void (*)();

struct BareFunctionEntry {
    std::string name;
    BareFunction function;
};

using BareFunctionRegistry = std::vector<BareFunctionEntry>;

// The most bare functions the floor library can register.
inline constexpr std::size_t kMaxBareFunctions = 32;

// The exported symbol: registers the first `count` of the library's bare
// functions (at most kMaxBareFunctions) into `registry`.
using RegisterBareFunctionsEntry = void (*)(BareFunctionRegistry& registry, std::size_t count);
inline constexpr const char* kRegisterSymbol = "RegisterBareFunctions";

}  // namespace TavoBenchFloor
