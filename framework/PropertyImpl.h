/*
 * Joins a command member's accessor functions to a strong type's conversions behind the
 * PropertyImplBase interface. An incoming script value passes through Type::Extract into a local T
 * and on to SetValue; an outgoing one starts at GetValue and passes through Type::CreateWeakValue.
 * Both directions use the static methods with the stored command pointer, while the setter and
 * getter functions are only kept to be handed out untyped.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "StrongTypeProperty.h"
#include "ZELCommands/AccessorTypes.h"
#include "ZELCommands/CommandBase.h"
#include "ZELCommands/PropertyBase.h"

template <class T, class Type>
class Property;

// The implementation of a property of value type T: it is bound to the
// command object that declared it and moves values between that object's
// member and script values through the strong type Type.
template <class T, class Type>
class PropertyImpl : public ZELCommandsNamespace::PropertyImplBase {
  public:
    using CommandBase = ZELCommandsNamespace::CommandBase;
    using SetStatic = ZELCommandsNamespace::SetStaticMethod<T>;
    using GetStatic = ZELCommandsNamespace::GetStaticMethod<T>;
    using Setter = ZELCommandsNamespace::SetterFunction<T>;
    using Getter = ZELCommandsNamespace::GetterFunction<T>;
    // Decided by T alone, true just for bool, whereas RequireKind in PropertyDeclaration.h asks
    // Type.
    static constexpr bool kPrimitive = ZELCommandsNamespace::IsPrimitiveValueType<T>;

    PropertyImpl(std::string&& name, std::wstring&& description, std::wstring&& detailedDescription,
                 InOutType direction, ArgRequirement requirement, CommandBase* command,
                 SetStatic setStatic, GetStatic getStatic, Setter setterFunction,
                 Getter getterFunction)
        : PropertyImplBase(std::move(name), std::move(description), std::move(detailedDescription),
                           direction, requirement),
          command(command),
          setStaticMethod(setStatic),
          getStaticMethod(getStatic) {
        // The branch must be chosen at compile time: for std::wstring the setter takes a const
        // reference, which cannot be assigned to the primitive pointer taking a bool.
        if constexpr (kPrimitive) {
            primitiveSetter = setterFunction;
            primitiveGetter = getterFunction;
        } else {
            setter = setterFunction;
            getter = getterFunction;
        }
    }

    ~PropertyImpl() override = default;

    // Converts into a local value and drops it: the answer is what SetFrom
    // would do, and a conversion error passes through as it came.
    bool CanSetFrom(const ZELCommandsNamespace::ConstWeakValuePtr& value) const override {
        T converted{};
        return Type::Extract(value, converted);
    }

    void CopyFrom(const ZELCommandsNamespace::PropertyBase& other) override;

    bool SetFrom(const ZELCommandsNamespace::ConstWeakValuePtr& value) override {
        // Extracting into a local first leaves the command's member untouched when the conversion
        // refuses or throws.
        T converted{};
        if (!Type::Extract(value, converted)) {
            return false;
        }
        SetValue(converted);
        return true;
    }

    // The copy that GetValue returns is moved into the script value.
    void GetInto(ZELCommandsNamespace::WeakValuePtr& value) const override {
        value = Type::CreateWeakValue(GetValue());
    }

    const ZELCommandsNamespace::StrongTypeBase& GetStrongType() const override {
        return Type::GetInstance();
    }

    // The caller must cast the result back to the exact signature for T before calling it; a call
    // through another function type is undefined.
    ZELCommandsNamespace::UntypedFunctionPointer GetGetterFunctionPointer() const override {
        return isPrimitive
                   ? reinterpret_cast<ZELCommandsNamespace::UntypedFunctionPointer>(primitiveGetter)
                   : reinterpret_cast<ZELCommandsNamespace::UntypedFunctionPointer>(getter);
    }

    ZELCommandsNamespace::UntypedFunctionPointer GetSetterFunctionPointer() const override {
        return isPrimitive
                   ? reinterpret_cast<ZELCommandsNamespace::UntypedFunctionPointer>(primitiveSetter)
                   : reinterpret_cast<ZELCommandsNamespace::UntypedFunctionPointer>(setter);
    }

    bool IsPrimitive() const override { return isPrimitive; }

    // Each call allocates a new options implementation from the name and description; the bound
    // command and its accessors are not passed to it.
    ZELCommandsNamespace::StrongTypePropertyBase CreateOptionsProperty() const override {
        const ZELCommandsNamespace::StrongTypePropertyBase base(
            new ZELCommandsNamespace::StrongTypeOptionsPropertyImpl(GetName(), GetDescription()));
        const ZELCommandsNamespace::StrongTypeProperty<std::shared_ptr<CommandBase>, T> typed(base);
        return ZELCommandsNamespace::StrongTypePropertyBase(typed);
    }

    T GetValue() const { return getStaticMethod(command); }
    // Calls the static method directly, so its errors do not pass through the translation that
    // PropertyAccessors::Setter adds.
    void SetValue(const T& value) { setStaticMethod(command, value); }

  private:
    // Not owned: the destructor leaves it alone, so the command must outlive every GetValue and
    // SetValue call.
    CommandBase* command;
    SetStatic setStaticMethod;
    GetStatic getStaticMethod;
    // The constructor fills one pair of these four pointers and leaves the other null.
    ZELCommandsNamespace::PrimitiveSetterFunction primitiveSetter = nullptr;
    ZELCommandsNamespace::PrimitiveGetterFunction primitiveGetter = nullptr;
    ZELCommandsNamespace::NonPrimitiveSetterFunction<T> setter = nullptr;
    ZELCommandsNamespace::NonPrimitiveGetterFunction<T> getter = nullptr;
    // Picks the pair that is handed out, so it must agree with the pair the constructor filled.
    bool isPrimitive = kPrimitive;
};
