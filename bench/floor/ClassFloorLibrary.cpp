#include <array>
#include <utility>

#include "ClassFactories.h"

namespace TavoBenchFloor {

FloorObject::~FloorObject() = default;

namespace {

// Each class is a distinct type with its own table of virtual functions and
// type information, as each command class is. The name is spelled out
// rather than made with std::to_string, whose digit table would be a unique
// symbol that keeps the library from unloading.
template <std::size_t Index>
class FloorClass final : public FloorObject {
  public:
    FloorClass() {
        name_[5] = static_cast<char>('0' + Index / 10);
        name_[6] = static_cast<char>('0' + Index % 10);
    }
    const char* Name() const override { return name_; }
    std::size_t Size() const override { return sizeof(*this); }
    void Run() override { runs_ = runs_ + 1; }

  private:
    char name_[8] = {'C', 'l', 'a', 's', 's', '0', '0', '\0'};
    volatile std::size_t runs_ = 0;
};

template <std::size_t Index>
std::shared_ptr<FloorObject> Create() {
    return std::make_shared<FloorClass<Index>>();
}

template <std::size_t... Indices>
constexpr std::array<ClassFactory, sizeof...(Indices)> MakeFactories(
    std::index_sequence<Indices...>) {
    return {&Create<Indices>...};
}

constexpr auto kFactories = MakeFactories(std::make_index_sequence<kMaxFloorClasses>());

}  // namespace
}  // namespace TavoBenchFloor

extern "C" __attribute__((visibility("default"))) void RegisterClassFactories(
    TavoBenchFloor::ClassFactoryRegistry& registry, std::size_t count) {
    using namespace TavoBenchFloor;
    const std::size_t n = count < kMaxFloorClasses ? count : kMaxFloorClasses;
    registry.reserve(registry.size() + n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::shared_ptr<FloorObject> prototype = kFactories[i]();
        registry.push_back({prototype->Name(), kFactories[i]});
    }
}
