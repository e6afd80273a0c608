/*
 * Numbers distinct values through two structures kept in step: `values_` holds each value at the
 * index that is its number, and `slots_` finds that index by hash. Number makes room, probes with
 * SlotOf and appends what is new. Reserve and Grow both rebuild the slots through Rehash from
 * `values_` alone, so numbers already given out stay valid.
 */
#include "DistinctVectors.h"

#include <cstring>
#include <stdexcept>

namespace TavoHost {
namespace {

std::uint64_t Mixed(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

}  // namespace

DistinctVectors::Bits DistinctVectors::BitsOf(float x, float y, float z) {
    static_assert(sizeof(float) == sizeof(std::uint32_t), "floats of 32 bits");
    Bits bits;
    std::memcpy(&bits[0], &x, sizeof x);
    std::memcpy(&bits[1], &y, sizeof y);
    std::memcpy(&bits[2], &z, sizeof z);
    return bits;
}

std::uint64_t DistinctVectors::HashOf(const Bits& value) {
    return Mixed((std::uint64_t(value[0]) << 32 | value[1]) ^
                 Mixed(value[2] + 0x9e3779b97f4a7c15ULL));
}

// Needs a table whose size is a power of two, for the mask, and that has an empty slot, or the
// probe for a new value would not end.
std::size_t DistinctVectors::SlotOf(const Bits& value, std::uint64_t hash) const {
    const std::uint64_t tag = hash >> 32 << 32;
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = static_cast<std::size_t>(hash) & mask;
    while (slots_[slot] != kEmpty && ((slots_[slot] & ~std::uint64_t(0xffffffffu)) != tag ||
                                      values_[static_cast<std::uint32_t>(slots_[slot])] != value)) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

// `count` is the total, not an addition: 600 values need 2 * 601 = 1202 slots, so the table gets
// 2048.
void DistinctVectors::Reserve(std::size_t count) {
    std::size_t size = slots_.empty() ? 1024 : slots_.size();
    while (size < 2 * (count + 1))
        size *= 2;
    if (size > slots_.size()) {
        values_.reserve(count);
        Rehash(size);
    }
}

void DistinctVectors::Grow() {
    Rehash(slots_.empty() ? 1024 : slots_.size() * 2);
}

void DistinctVectors::Rehash(std::size_t size) {
    slots_.assign(size, kEmpty);
    for (std::uint32_t number = 0; number < values_.size(); ++number) {
        const std::uint64_t hash = HashOf(values_[number]);
        slots_[SlotOf(values_[number], hash)] = (hash >> 32 << 32) | number;
    }
}

std::pair<std::uint32_t, bool> DistinctVectors::Number(const Bits& value) {
    // At most half full, so that a probe stays short.
    if (2 * (values_.size() + 1) > slots_.size()) {
        // Checked before Grow, so a throw leaves the table as it was. With 1024 slots, 512 values
        // fit and the next call grows the table, even for a value already known.
        if (values_.size() >= 0xffffffffu / 2) {
            throw std::length_error("too many distinct values for one file");
        }
        Grow();
    }
    const std::uint64_t hash = HashOf(value);
    const std::size_t slot = SlotOf(value, hash);
    if (slots_[slot] != kEmpty) {
        return {static_cast<std::uint32_t>(slots_[slot]), false};
    }
    const auto number = static_cast<std::uint32_t>(values_.size());
    // Appended before the slot is set: if this throws, no slot names a missing value.
    values_.push_back(value);
    slots_[slot] = (hash >> 32 << 32) | number;
    return {number, true};
}

}  // namespace TavoHost
