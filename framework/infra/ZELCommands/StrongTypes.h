#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ZELCommands/Export.h"
#include "ZELCommands/WeakValue.h"

namespace ZELCommandsNamespace {

// A strong type converts between one C++ value type and script values.
// Conversions are strict: a value of another script kind does not convert.
class ZEL_API StrongTypeBase {
  public:
    virtual ~StrongTypeBase();
    // True for the types that scripts hold as primitive values (bool).
    virtual bool IsESPrimitive() const = 0;
};

using WeakValuePtr = std::shared_ptr<WeakValue>;
using ConstWeakValuePtr = std::shared_ptr<const WeakValue>;

class ZEL_API BoolType final : public StrongTypeBase {
  public:
    static const BoolType& GetInstance();
    static bool Extract(const ConstWeakValuePtr& value, bool& out);
    static WeakValuePtr CreateWeakValue(bool value);
    bool IsESPrimitive() const override { return true; }
};

class ZEL_API WStringType final : public StrongTypeBase {
  public:
    static const WStringType& GetInstance();
    static bool Extract(const ConstWeakValuePtr& value, std::wstring& out);
    static WeakValuePtr CreateWeakValue(const std::wstring& value);
    // Takes the text over instead of copying it.
    static WeakValuePtr CreateWeakValue(std::wstring&& value);
    bool IsESPrimitive() const override { return false; }
};

class ZEL_API VectorOfWStringType final : public StrongTypeBase {
  public:
    static const VectorOfWStringType& GetInstance();
    static bool Extract(const ConstWeakValuePtr& value, std::vector<std::wstring>& out);
    static WeakValuePtr CreateWeakValue(const std::vector<std::wstring>& value);
    // Moves the texts into the script value instead of copying them.
    static WeakValuePtr CreateWeakValue(std::vector<std::wstring>&& value);
    bool IsESPrimitive() const override { return false; }
};

class ZEL_API VectorOfDoubleType final : public StrongTypeBase {
  public:
    static const VectorOfDoubleType& GetInstance();
    static bool Extract(const ConstWeakValuePtr& value, std::vector<double>& out);
    static WeakValuePtr CreateWeakValue(const std::vector<double>& value);
    bool IsESPrimitive() const override { return false; }
};

}  // namespace ZELCommandsNamespace
