#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace TavoHost {

// Numbers the distinct three-float values it is given, in the order it first
// sees them, from 0. Two values are the same when their bit patterns are, so
// 0 and -0 are apart and a NaN matches only the same NaN: what a writer
// writes once must read back as every value that uses it, to the bit. An
// open-addressed table over one array: no allocation per value beyond the
// table's doubling.
class DistinctVectors {
  public:
    using Bits = std::array<std::uint32_t, 3>;

    // The number of `value`, and whether it is new.
    std::pair<std::uint32_t, bool> Number(const Bits& value);
    static Bits BitsOf(float x, float y, float z);

    std::uint32_t Size() const { return static_cast<std::uint32_t>(values_.size()); }

  private:
    static constexpr std::uint32_t kEmpty = 0xffffffffu;
    void Grow();
    std::size_t SlotOf(const Bits& value) const;

    std::vector<Bits> values_;
    std::vector<std::uint32_t> slots_;  // numbers of values, kEmpty where none
};

}  // namespace TavoHost
