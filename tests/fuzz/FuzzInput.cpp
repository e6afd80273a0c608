/*
 * Turns raw fuzz bytes into numbers, strings and nested script values, and compares such values.
 * All decoding goes through Byte, which alone moves the position, so the order of calls decides
 * what each byte means. Loops also stop at the end of the input, which keeps the zeros read there
 * from padding their results.
 */
#include "FuzzInput.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace TavoFuzz {
namespace {

using ZELCommandsNamespace::WeakValue;

// Picked by index in Value, because arbitrary bit patterns would seldom hit these exact numbers.
constexpr double kSpecialNumbers[] = {
    std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
    -0.0,
    0.0,
    std::numeric_limits<double>::max(),
    std::numeric_limits<double>::lowest(),
    std::numeric_limits<double>::denorm_min(),
    9007199254740993.0,
    -1.0,
};

}  // namespace

// The position stops at the size, so once AtEnd is true it stays true.
std::uint8_t FuzzInput::Byte() {
    return position_ < size_ ? data_[position_++] : 0;
}

std::uint16_t FuzzInput::Unit() {
    // Read in a statement of its own because the operands of | have no fixed order of evaluation.
    // The bytes D8 3D give 0xD83D.
    const std::uint16_t high = Byte();
    return static_cast<std::uint16_t>((high << 8) | Byte());
}

// Takes the most significant byte first: 3F F0 followed by zeros, or by the end of the input,
// gives 1.0.
double FuzzInput::Number() {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) {
        bits = (bits << 8) | Byte();
    }
    double number = 0;
    std::memcpy(&number, &bits, sizeof number);
    return number;
}

std::wstring FuzzInput::Units(std::size_t maxUnits) {
    // The added one lets the maximum itself occur: with 64, a byte of 129 gives 129 % 65 = 64
    // units and 130 gives none.
    const std::size_t length = Byte() % (maxUnits + 1);
    std::wstring text;
    for (std::size_t i = 0; i < length && !AtEnd(); ++i) {
        text += static_cast<wchar_t>(Unit());
    }
    return text;
}

WeakValue FuzzInput::Value(int depth) {
    switch (Byte() % 8) {
        case 0:
            return WeakValue();
        case 1:
            return WeakValue::Null();
        case 2:
            return WeakValue((Byte() & 1) != 0);
        case 3:
            return WeakValue(Number());
        case 4:
            return WeakValue(kSpecialNumbers[Byte() % std::size(kSpecialNumbers)]);
        case 5:
        case 6:
            return WeakValue(Units(64));
        default: {
            WeakValue::Array elements;
            // At depth 0 the array stays empty and no count byte is read, which ends the
            // recursion; otherwise it gets up to eight elements.
            const std::size_t count = depth > 0 ? Byte() % 9 : 0;
            for (std::size_t i = 0; i < count && !AtEnd(); ++i) {
                elements.push_back(Value(depth - 1));
            }
            return WeakValue(std::move(elements));
        }
    }
}

bool SameValue(const WeakValue& a, const WeakValue& b) {
    // Kinds are compared first, so the accessors below are called on two values of the same kind.
    if (a.GetKind() != b.GetKind()) {
        return false;
    }
    switch (a.GetKind()) {
        case WeakValue::Kind::Number:
            if (std::isnan(a.AsNumber()) && std::isnan(b.AsNumber())) {
                return true;
            }
            // The sign bits are needed because == holds -0.0 and 0.0 equal.
            return a.AsNumber() == b.AsNumber() &&
                   std::signbit(a.AsNumber()) == std::signbit(b.AsNumber());
        case WeakValue::Kind::Array: {
            const WeakValue::Array& x = a.AsArray();
            const WeakValue::Array& y = b.AsArray();
            if (x.size() != y.size()) {
                return false;
            }
            for (std::size_t i = 0; i < x.size(); ++i) {
                // Recurses instead of comparing whole arrays, so that the NaN and signed zero
                // rules reach nested elements.
                if (!SameValue(x[i], y[i])) {
                    return false;
                }
            }
            return true;
        }
        default:
            return a == b;
    }
}

}  // namespace TavoFuzz
