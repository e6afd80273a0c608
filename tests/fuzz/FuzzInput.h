#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ZELCommandsHost/WeakValue.h"

namespace TavoFuzz {

// Reads a fuzz input front to back; past its end every read yields zeros, so
// that any input decodes to something.
class FuzzInput {
  public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool AtEnd() const { return position_ >= size_; }
    std::uint8_t Byte();
    std::uint16_t Unit();
    double Number();
    // A string of up to `maxUnits` UTF-16 code units, taken as they come, so
    // that lone surrogates and pairs both occur.
    std::wstring Units(std::size_t maxUnits);

    // A script value tree: undefined, null, booleans, numbers (NaN, the
    // infinities, negative zero and raw bit patterns among them), strings and
    // nested arrays of at most `depth` levels.
    ZELCommandsNamespace::WeakValue Value(int depth = 4);

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// Equality of script values that holds NaN equal to NaN: a value read back
// must compare equal to itself.
bool SameValue(const ZELCommandsNamespace::WeakValue& a, const ZELCommandsNamespace::WeakValue& b);

}  // namespace TavoFuzz
