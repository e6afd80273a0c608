/*
 * Builds a property object from a command member's accessor functions and hands it to the command
 * or, for a return value, to the command's reflection info. Control runs the same way through each
 * operation: the strong type is asked for its kind, a mismatch throws before any property exists,
 * and only then are the texts moved into a local handle that is itself moved on. T fixes the
 * signatures of the accessor functions, while Type supplies the conversion and the answer to the
 * kind check.
 */
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

#include "Property.h"
#include "ZELCommands/CommandBase.h"

// The four declaration operations. Each checks that the value type is of the
// kind the operation is for, then registers a property bound to `command`.
namespace ZELCommandsNamespace {
namespace declaration_detail {

// The texts of a rejected declaration are built only when it is rejected:
// every command object runs its declarations, and almost none fails.
template <class Type>
void RequireKind(bool wantPrimitive, const std::string* propertyName, const CommandBase* command) {
    // The answer comes from Type's shared instance, not from T, so T being bool does not by itself
    // make a declaration pass as primitive.
    if (Type::GetInstance().IsESPrimitive() == wantPrimitive) {
        return;
    }
    // A null name marks a return property, which has no name of its own to quote.
    const std::string subject =
        propertyName != nullptr ? "You have incorrectly defined a property (" + *propertyName + ")"
                                : std::string("You have incorrectly defined the return property ");
    // The text names the kind that was declared, not the kind Type has: DefineProperty with a
    // primitive Type, name "flag" and command "Foo" gives "You have incorrectly defined a property
    // (flag) of strong command (Foo) as a non-primitive type."
    throw std::logic_error(subject + " of strong command (" + command->GetName() + ") as a " +
                           (wantPrimitive ? "" : "non-") + "primitive type.");
}

// The texts go on by reference to the value that the declaration operation
// holds, and are moved once, into the property implementation.
template <class T, class Type>
void RegisterReturn(CommandBase* command, std::wstring&& description,
                    std::wstring&& detailedDescription, SetStaticMethod<T> setStatic,
                    GetStaticMethod<T> getStatic, SetterFunction<T> setter,
                    GetterFunction<T> getter) {
    // Name, direction and requirement are fixed here for both return operations, which is why
    // neither takes them as parameters.
    Property<T, Type> property(
        "returnValue", std::move(description), std::move(detailedDescription), CommandBase::Out,
        CommandBase::Required, command, setStatic, getStatic, setter, getter);
    // The local handle's share goes to the infrastructure as it is released.
    command->GetReflectionInfo().RegisterReturnValue(std::move(property));
}

}  // namespace declaration_detail

// Type appears in no parameter and cannot be deduced, so a caller has to spell out both T and
// Type.
template <class T, class Type>
void DefineProperty(CommandBase* command, std::string name, std::wstring description,
                    std::wstring detailedDescription, PropertyBase::InOutType direction,
                    PropertyBase::ArgRequirement requirement, SetStaticMethod<T> setStatic,
                    GetStaticMethod<T> getStatic, SetterFunction<T> setter,
                    GetterFunction<T> getter) {
    // Has to come before the construction below, which moves the name away; the error text still
    // needs it.
    declaration_detail::RequireKind<Type>(false, &name, command);
    Property<T, Type> property(std::move(name), std::move(description),
                               std::move(detailedDescription), direction, requirement, command,
                               setStatic, getStatic, setter, getter);
    command->Register(std::move(property));
}

template <class T, class Type>
void DefinePrimitiveProperty(CommandBase* command, std::string name, std::wstring description,
                             std::wstring detailedDescription, PropertyBase::InOutType direction,
                             PropertyBase::ArgRequirement requirement, SetStaticMethod<T> setStatic,
                             GetStaticMethod<T> getStatic, SetterFunction<T> setter,
                             GetterFunction<T> getter) {
    // With true, a Type that answers false is rejected, and the text then ends in "as a primitive
    // type."
    declaration_detail::RequireKind<Type>(true, &name, command);
    Property<T, Type> property(std::move(name), std::move(description),
                               std::move(detailedDescription), direction, requirement, command,
                               setStatic, getStatic, setter, getter);
    command->Register(std::move(property));
}

template <class T, class Type>
void DefineReturnProperty(CommandBase* command, std::wstring description,
                          std::wstring detailedDescription, SetStaticMethod<T> setStatic,
                          GetStaticMethod<T> getStatic, SetterFunction<T> setter,
                          GetterFunction<T> getter) {
    // The null name selects the return property wording of the error text.
    declaration_detail::RequireKind<Type>(false, nullptr, command);
    declaration_detail::RegisterReturn<T, Type>(command, std::move(description),
                                                std::move(detailedDescription), setStatic,
                                                getStatic, setter, getter);
}

template <class T, class Type>
void DefinePrimitiveReturnProperty(CommandBase* command, std::wstring description,
                                   std::wstring detailedDescription, SetStaticMethod<T> setStatic,
                                   GetStaticMethod<T> getStatic, SetterFunction<T> setter,
                                   GetterFunction<T> getter) {
    declaration_detail::RequireKind<Type>(true, nullptr, command);
    declaration_detail::RegisterReturn<T, Type>(command, std::move(description),
                                                std::move(detailedDescription), setStatic,
                                                getStatic, setter, getter);
}

}  // namespace ZELCommandsNamespace
