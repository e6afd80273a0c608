#pragma once

#include <memory>
#include <string>

#include "ZELCommands/Export.h"
#include "ZELCommands/StrongTypes.h"
#include "ZELCommands/WeakValue.h"

namespace ZELCommandsNamespace {

class PropertyAccess;
class PropertyBase;
class StrongTypePropertyBase;

// A function pointer without arguments or result; receivers cast it back to
// the real signature.
using UntypedFunctionPointer = void (*)();

// What every property implementation keeps and offers. The value itself lives
// in the declaring command object; an implementation only knows how to reach it.
class ZEL_API PropertyImplBase {
  public:
    enum InOutType { InputProperty, OutputProperty };
    enum ArgRequirement { RequiredArgument, OptionalArgument };

    PropertyImplBase(std::string name, std::wstring description, std::wstring detailedDescription,
                     InOutType direction, ArgRequirement requirement);
    virtual ~PropertyImplBase();

    const std::string& GetName() const { return name_; }
    const std::wstring& GetDescription() const { return description_; }

    virtual bool CanSetFrom(const ConstWeakValuePtr& value) const = 0;
    virtual void CopyFrom(const PropertyBase& other) = 0;
    virtual bool SetFrom(const ConstWeakValuePtr& value) = 0;
    virtual void GetInto(WeakValuePtr& value) const = 0;
    virtual const StrongTypeBase& GetStrongType() const = 0;
    virtual UntypedFunctionPointer GetGetterFunctionPointer() const = 0;
    virtual UntypedFunctionPointer GetSetterFunctionPointer() const = 0;
    virtual bool IsPrimitive() const = 0;
    virtual StrongTypePropertyBase CreateOptionsProperty() const = 0;

  private:
    friend class PropertyAccess;

    std::string name_;
    std::wstring description_;
    std::wstring detailedDescription_;
    InOutType direction_;
    ArgRequirement requirement_;
};

// A handle that shares a property implementation.
class ZEL_API PropertyBase {
  public:
    using InOutType = PropertyImplBase::InOutType;
    using ArgRequirement = PropertyImplBase::ArgRequirement;

    explicit PropertyBase(PropertyImplBase* impl);  // takes ownership
    explicit PropertyBase(std::shared_ptr<PropertyImplBase> impl);
    PropertyBase(const PropertyBase&) = default;
    PropertyBase(PropertyBase&&) noexcept = default;
    PropertyBase& operator=(const PropertyBase&) = default;
    PropertyBase& operator=(PropertyBase&&) noexcept = default;
    virtual ~PropertyBase();

    // The implementation of `property`; empty when it has none.
    static std::shared_ptr<PropertyImplBase> GetImplsPtr(const PropertyBase& property);

  private:
    friend class PropertyAccess;

    std::shared_ptr<PropertyImplBase> impl_;
};

// The implementation side of a property of an options object.
class ZEL_API StrongTypePropertyImplBase {
  public:
    StrongTypePropertyImplBase(std::string name, std::wstring description);
    virtual ~StrongTypePropertyImplBase();

    virtual bool SetFromImpl(const ConstWeakValuePtr& value) = 0;
    virtual void GetIntoImpl(WeakValuePtr& value) const = 0;
    virtual UntypedFunctionPointer GetGetterFunctionPointerImpl() const = 0;
    virtual UntypedFunctionPointer GetSetterFunctionPointerImpl() const = 0;
    virtual std::string GetTypeNameImpl() const = 0;

  private:
    friend class PropertyAccess;

    std::string name_;
    std::wstring description_;
};

class ZEL_API StrongTypePropertyBase {
  public:
    explicit StrongTypePropertyBase(StrongTypePropertyImplBase* impl);  // takes ownership
    StrongTypePropertyBase(const StrongTypePropertyBase& other);        // shares
    virtual ~StrongTypePropertyBase();

  private:
    friend class PropertyAccess;

    std::shared_ptr<StrongTypePropertyImplBase> impl_;
};

// A field of an options object: it holds a script value of its own, detached
// from any command, and has no accessor functions.
class ZEL_API StrongTypeOptionsPropertyImpl final : public StrongTypePropertyImplBase {
  public:
    StrongTypeOptionsPropertyImpl(std::string name, std::wstring description);

    bool SetFromImpl(const ConstWeakValuePtr& value) override;
    void GetIntoImpl(WeakValuePtr& value) const override;
    UntypedFunctionPointer GetGetterFunctionPointerImpl() const override { return nullptr; }
    UntypedFunctionPointer GetSetterFunctionPointerImpl() const override { return nullptr; }
    std::string GetTypeNameImpl() const override { return "options"; }

  private:
    ConstWeakValuePtr value_;
};

}  // namespace ZELCommandsNamespace
