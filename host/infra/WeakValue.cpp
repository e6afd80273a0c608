/*
 * Gives typed access to the variant inside a WeakValue. An accessor returns the content when the
 * kind matches and otherwise goes through WrongKind, which throws. GetKind is a cast of the
 * variant's index, so the Kind enumerators must stay in the order of the variant's alternatives.
 */
#include "ZELCommandsHost/WeakValue.h"

#include <stdexcept>

namespace ZELCommandsNamespace {
namespace {

// Readable name of a kind, for messages.
const char* KindName(WeakValue::Kind kind) {
    switch (kind) {
        case WeakValue::Kind::Undefined:
            return "undefined";
        case WeakValue::Kind::Null:
            return "null";
        case WeakValue::Kind::Boolean:
            return "boolean";
        case WeakValue::Kind::Number:
            return "number";
        case WeakValue::Kind::String:
            return "string";
        case WeakValue::Kind::Array:
            return "array";
    }
    // Reached only by a number that matches no enumerator.
    return "unknown";
}

// Being noreturn, it lets the accessors end without a return value. AsNumber on a string gives
// "WeakValue holds string, not number".
[[noreturn]] void WrongKind(WeakValue::Kind wanted, WeakValue::Kind held) {
    throw std::logic_error(std::string("WeakValue holds ") + KindName(held) + ", not " +
                           KindName(wanted));
}

}  // namespace

// Null needs a maker of its own because the default constructor yields undefined, the variant's
// first alternative.
WeakValue WeakValue::Null() {
    return WeakValue(NullTag{});
}

bool WeakValue::AsBoolean() const {
    if (const bool* value = std::get_if<bool>(&value_)) {
        return *value;
    }
    WrongKind(Kind::Boolean, GetKind());
}

double WeakValue::AsNumber() const {
    if (const double* value = std::get_if<double>(&value_)) {
        return *value;
    }
    WrongKind(Kind::Number, GetKind());
}

// The reference points into this object and ends with it or with the next assignment to it.
const std::wstring& WeakValue::AsString() const {
    if (const std::wstring* value = std::get_if<std::wstring>(&value_)) {
        return *value;
    }
    WrongKind(Kind::String, GetKind());
}

const WeakValue::Array& WeakValue::AsArray() const {
    if (const Array* value = std::get_if<Array>(&value_)) {
        return *value;
    }
    WrongKind(Kind::Array, GetKind());
}

}  // namespace ZELCommandsNamespace
