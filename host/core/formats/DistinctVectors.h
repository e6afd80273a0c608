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
    // Room for `count` values without growing the table on the way.
    void Reserve(std::size_t count);
    // Starts to fetch the table's memory that Number(value) will look at: a
    // caller going through many values asks a few ahead, so that the table's
    // scattered reads overlap instead of waiting one after the other.
    void Prefetch(const Bits& value) const {
        if (!slots_.empty())
            __builtin_prefetch(&slots_[HashOf(value) & (slots_.size() - 1)]);
    }
    static Bits BitsOf(float x, float y, float z);

    std::uint32_t Size() const { return static_cast<std::uint32_t>(values_.size()); }

  private:
    static constexpr std::uint64_t kEmpty = ~std::uint64_t(0);
    void Grow();
    void Rehash(std::size_t size);
    static std::uint64_t HashOf(const Bits& value);
    std::size_t SlotOf(const Bits& value, std::uint64_t hash) const;

    std::vector<Bits> values_;
    // Per slot, a value's number in the low half and its hash's high half
    // above it, kEmpty where none: a probe that meets another value tells
    // so by the hash alone, without a second, far read of `values_`.
    std::vector<std::uint64_t> slots_;
};

}  // namespace TavoHost
