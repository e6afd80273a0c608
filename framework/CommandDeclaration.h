#pragma once

#include <initializer_list>
#include <string>

#include "ZELCommands/CommandBase.h"
#include "PropertyAccessors.h"
#include "PropertyDeclaration.h"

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
template <auto Member>
void DeclareInputProperty(ZELCommandsNamespace::CommandBase* command, const std::string& name,
                          const std::wstring& description,
                          ZELCommandsNamespace::PropertyBase::ArgRequirement requirement =
                              ZELCommandsNamespace::CommandBase::Required) {
    using T = typename declaration_detail::MemberTraits<Member>::Value;
    using Type = typename StrongTypeOf<T>::Type;
    using Access = PropertyAccessors<Member>;
    using ZELCommandsNamespace::CommandBase;
    if constexpr (Access::kPrimitive) {
        ZELCommandsNamespace::DefinePrimitiveProperty<T, Type>(
            command, name, description, CommandBase::EMPTY_DETAILED_DESCRIPTION, CommandBase::In,
            requirement, &Access::Set, &Access::Get, &Access::Setter, &Access::Getter);
    } else {
        ZELCommandsNamespace::DefineProperty<T, Type>(
            command, name, description, CommandBase::EMPTY_DETAILED_DESCRIPTION, CommandBase::In,
            requirement, &Access::Set, &Access::Get, &Access::Setter, &Access::Getter);
    }
}

// Declares the return property "returnValue", whose value lives in `Member`.
template <auto Member>
void DeclareReturnProperty(ZELCommandsNamespace::CommandBase* command,
                           const std::wstring& description) {
    using T = typename declaration_detail::MemberTraits<Member>::Value;
    using Type = typename StrongTypeOf<T>::Type;
    using Access = PropertyAccessors<Member>;
    using ZELCommandsNamespace::CommandBase;
    if constexpr (Access::kPrimitive) {
        ZELCommandsNamespace::DefinePrimitiveReturnProperty<T, Type>(
            command, description, CommandBase::EMPTY_DETAILED_DESCRIPTION, &Access::Set,
            &Access::Get, &Access::Setter, &Access::Getter);
    } else {
        ZELCommandsNamespace::DefineReturnProperty<T, Type>(
            command, description, CommandBase::EMPTY_DETAILED_DESCRIPTION, &Access::Set,
            &Access::Get, &Access::Setter, &Access::Getter);
    }
}

// Registers the argument list, in call order, without hook.
inline void DeclareArguments(ZELCommandsNamespace::CommandBase* command,
                             std::initializer_list<const char*> names) {
    ZELCommandsNamespace::ArgumentList arguments;
    for (const char* name : names) {
        arguments.AddArgument(name);
    }
    command->RegisterArgList(arguments, nullptr);
}

}  // namespace Tavo::AppScriptCommands
