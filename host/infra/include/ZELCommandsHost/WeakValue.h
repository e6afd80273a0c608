#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "ZELCommands/Export.h"

namespace ZELCommandsNamespace {

// A dynamically typed script value as the host hands it to a command and takes
// it back. Strings hold UTF-16 code units, one per element.
class ZEL_API WeakValue {
  public:
    enum class Kind { Undefined, Null, Boolean, Number, String, Array };
    using Array = std::vector<WeakValue>;

    WeakValue() = default;
    static WeakValue Null();
    explicit WeakValue(bool value) : value_(value) {}
    explicit WeakValue(double value) : value_(value) {}
    explicit WeakValue(std::wstring value) : value_(std::move(value)) {}
    explicit WeakValue(Array value) : value_(std::move(value)) {}

    Kind GetKind() const { return static_cast<Kind>(value_.index()); }
    bool IsUndefined() const { return GetKind() == Kind::Undefined; }

    // Each accessor requires the matching kind; it throws std::logic_error otherwise.
    bool AsBoolean() const;
    double AsNumber() const;
    const std::wstring& AsString() const;
    const Array& AsArray() const;

    friend bool operator==(const WeakValue& a, const WeakValue& b) { return a.value_ == b.value_; }
    friend bool operator!=(const WeakValue& a, const WeakValue& b) { return !(a == b); }

  private:
    struct UndefinedTag {
        friend bool operator==(UndefinedTag, UndefinedTag) { return true; }
    };
    struct NullTag {
        friend bool operator==(NullTag, NullTag) { return true; }
    };
    explicit WeakValue(NullTag tag) : value_(tag) {}

    std::variant<UndefinedTag, NullTag, bool, double, std::wstring, Array> value_;
};

}  // namespace ZELCommandsNamespace
