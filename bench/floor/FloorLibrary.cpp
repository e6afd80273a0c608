#include <array>
#include <utility>

#include "BareFunctions.h"

namespace TavoBenchFloor {
namespace {

// Each bare function is a distinct symbol, as each command class is.
template <std::size_t Index>
void Bare() {
    static volatile std::size_t calls = 0;
    calls = calls + Index;
}

template <std::size_t... Indices>
constexpr std::array<BareFunction, sizeof...(Indices)> MakeTable(std::index_sequence<Indices...>) {
    return {&Bare<Indices>...};
}

constexpr auto kTable = MakeTable(std::make_index_sequence<kMaxBareFunctions>());

}  // namespace
}  // namespace TavoBenchFloor

extern "C" __attribute__((visibility("default"))) void RegisterBareFunctions(
    TavoBenchFloor::BareFunctionRegistry& registry, std::size_t count) {
    using namespace TavoBenchFloor;
    const std::size_t n = count < kMaxBareFunctions ? count : kMaxBareFunctions;
    registry.reserve(registry.size() + n);
    for (std::size_t i = 0; i < n; ++i) {
        // Spelled out rather than with std::to_string, whose digit table
        // would be a unique symbol that keeps the library from unloading.
        std::string name = "bareFunction";
        name += static_cast<char>('0' + i / 10);
        name += static_cast<char>('0' + i % 10);
        registry.push_back({std::move(name), kTable[i]});
    }
}
