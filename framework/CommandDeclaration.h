#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "PropertyAccessors.h"
#include "PropertyDeclaration.h"
#include "ZELCommands/CommandBase.h"

namespace Tavo::AppScriptCommands {

namespace declaration_detail {
template <auto Member>
struct MemberTraits;
template <class C, class T, T C::*Member>
struct MemberTraits<Member> {
    using Value = T;
};
}  // namespace declaration_detail

// Declares the input property whose value lives in `Member`, through the
// declaration operation of its value type's kind, with the member's four
// accessors.
// The texts travel by value and are moved on to the property, so that a
// literal is copied once, into the property that keeps it.
template <auto Member>
void DeclareInputProperty(ZELCommandsNamespace::CommandBase* command, std::string name,
                          std::wstring description,
                          ZELCommandsNamespace::PropertyBase::ArgRequirement requirement =
                              ZELCommandsNamespace::CommandBase::Required) {
    using T = typename declaration_detail::MemberTraits<Member>::Value;
    using Type = typename StrongTypeOf<T>::Type;
    using Access = PropertyAccessors<Member>;
    using ZELCommandsNamespace::CommandBase;
    if constexpr (Access::kPrimitive) {
        ZELCommandsNamespace::DefinePrimitiveProperty<T, Type>(
            command, std::move(name), std::move(description),
            CommandBase::EMPTY_DETAILED_DESCRIPTION, CommandBase::In, requirement, &Access::Set,
            &Access::Get, &Access::Setter, &Access::Getter);
    } else {
        ZELCommandsNamespace::DefineProperty<T, Type>(
            command, std::move(name), std::move(description),
            CommandBase::EMPTY_DETAILED_DESCRIPTION, CommandBase::In, requirement, &Access::Set,
            &Access::Get, &Access::Setter, &Access::Getter);
    }
}

// Declares the return property "returnValue", whose value lives in `Member`.
template <auto Member>
void DeclareReturnProperty(ZELCommandsNamespace::CommandBase* command, std::wstring description) {
    using T = typename declaration_detail::MemberTraits<Member>::Value;
    using Type = typename StrongTypeOf<T>::Type;
    using Access = PropertyAccessors<Member>;
    using ZELCommandsNamespace::CommandBase;
    if constexpr (Access::kPrimitive) {
        ZELCommandsNamespace::DefinePrimitiveReturnProperty<T, Type>(
            command, std::move(description), CommandBase::EMPTY_DETAILED_DESCRIPTION, &Access::Set,
            &Access::Get, &Access::Setter, &Access::Getter);
    } else {
        ZELCommandsNamespace::DefineReturnProperty<T, Type>(
            command, std::move(description), CommandBase::EMPTY_DETAILED_DESCRIPTION, &Access::Set,
            &Access::Get, &Access::Setter, &Access::Getter);
    }
}

// Registers the argument list, in call order, without hook.
inline void DeclareArguments(ZELCommandsNamespace::CommandBase* command,
                             std::initializer_list<const char*> names) {
    ZELCommandsNamespace::ArgumentList arguments;
    for (const char* name : names) {
        arguments.AddArgument(std::string(name));
    }
    command->RegisterArgList(std::move(arguments), nullptr);
}

}  // namespace Tavo::AppScriptCommands
