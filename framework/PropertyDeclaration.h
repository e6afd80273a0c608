#pragma once

#include <stdexcept>
#include <string>

#include "ZELCommands/CommandBase.h"
#include "Property.h"

// The four declaration operations. Each checks that the value type is of the
// kind the operation is for, then registers a property bound to `command`.
namespace ZELCommandsNamespace {
namespace declaration_detail {

template <class Type>
void RequireKind(bool wantPrimitive, const std::string& subject, const CommandBase* command) {
    if (Type::GetInstance().IsESPrimitive() != wantPrimitive) {
        throw std::logic_error(subject + " of strong command (" + command->GetName() + ") as a " +
                               (wantPrimitive ? "" : "non-") + "primitive type.");
    }
}

inline std::string PropertySubject(const std::string& name) {
    return "You have incorrectly defined a property (" + name + ")";
}

inline const std::string kReturnSubject = "You have incorrectly defined the return property ";

template <class T, class Type>
void RegisterReturn(CommandBase* command, const std::wstring& description,
                    const std::wstring& detailedDescription, SetStaticMethod<T> setStatic,
                    GetStaticMethod<T> getStatic, SetterFunction<T> setter,
                    GetterFunction<T> getter) {
    const Property<T, Type> property("returnValue", description, detailedDescription,
                                     CommandBase::Out, CommandBase::Required, command, setStatic,
                                     getStatic, setter, getter);
    command->GetReflectionInfo().RegisterReturnValue(property);
}

}  // namespace declaration_detail

template <class T, class Type>
void DefineProperty(CommandBase* command, const std::string& name, const std::wstring& description,
                    const std::wstring& detailedDescription, PropertyBase::InOutType direction,
                    PropertyBase::ArgRequirement requirement, SetStaticMethod<T> setStatic,
                    GetStaticMethod<T> getStatic, SetterFunction<T> setter,
                    GetterFunction<T> getter) {
    declaration_detail::RequireKind<Type>(false, declaration_detail::PropertySubject(name),
                                          command);
    const Property<T, Type> property(name, description, detailedDescription, direction,
                                     requirement, command, setStatic, getStatic, setter, getter);
    command->Register(property);
}

template <class T, class Type>
void DefinePrimitiveProperty(CommandBase* command, const std::string& name,
                             const std::wstring& description,
                             const std::wstring& detailedDescription,
                             PropertyBase::InOutType direction,
                             PropertyBase::ArgRequirement requirement,
                             SetStaticMethod<T> setStatic, GetStaticMethod<T> getStatic,
                             SetterFunction<T> setter, GetterFunction<T> getter) {
    declaration_detail::RequireKind<Type>(true, declaration_detail::PropertySubject(name), command);
    const Property<T, Type> property(name, description, detailedDescription, direction,
                                     requirement, command, setStatic, getStatic, setter, getter);
    command->Register(property);
}

template <class T, class Type>
void DefineReturnProperty(CommandBase* command, const std::wstring& description,
                          const std::wstring& detailedDescription, SetStaticMethod<T> setStatic,
                          GetStaticMethod<T> getStatic, SetterFunction<T> setter,
                          GetterFunction<T> getter) {
    declaration_detail::RequireKind<Type>(false, declaration_detail::kReturnSubject, command);
    declaration_detail::RegisterReturn<T, Type>(command, description, detailedDescription,
                                                setStatic, getStatic, setter, getter);
}

template <class T, class Type>
void DefinePrimitiveReturnProperty(CommandBase* command, const std::wstring& description,
                                   const std::wstring& detailedDescription,
                                   SetStaticMethod<T> setStatic, GetStaticMethod<T> getStatic,
                                   SetterFunction<T> setter, GetterFunction<T> getter) {
    declaration_detail::RequireKind<Type>(true, declaration_detail::kReturnSubject, command);
    declaration_detail::RegisterReturn<T, Type>(command, description, detailedDescription,
                                                setStatic, getStatic, setter, getter);
}

}  // namespace ZELCommandsNamespace
