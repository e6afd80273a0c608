/*
 * Lets the host read property members and drive option properties through their implementation.
 * PropertyAccess touches the members, and the free functions wrap it so that one name, such as
 * GetName, serves a property and its implementation alike. Calls on a StrongTypePropertyBase first
 * fetch the shared implementation and then call its virtual-style Impl method. Ownership is not
 * passed on: references and pointers returned here last only as long as the implementation.
 */
#pragma once

#include <string>

#include "ZELCommands/PropertyBase.h"

namespace ZELCommandsNamespace {

// What the host reads of properties beyond what commands use.
class PropertyAccess {
  public:
    static const std::wstring& GetDetailedDescription(const PropertyImplBase& impl) {
        return impl.detailedDescription_;
    }
    static PropertyImplBase::InOutType GetDirection(const PropertyImplBase& impl) {
        return impl.direction_;
    }
    static PropertyImplBase::ArgRequirement GetRequirement(const PropertyImplBase& impl) {
        return impl.requirement_;
    }
    // May be null, as a PropertyBase can be made from an empty pointer; the caller has to check.
    static PropertyImplBase* GetImplPointer(const PropertyBase& property) {
        return property.impl_.get();
    }
    static const std::string& GetName(const StrongTypePropertyImplBase& impl) { return impl.name_; }
    static const std::wstring& GetDescription(const StrongTypePropertyImplBase& impl) {
        return impl.description_;
    }
    // Dereferences without a test, so the property must have an implementation. The result is not
    // const although the property is, because a const shared_ptr does not make its target const.
    static StrongTypePropertyImplBase& GetImpl(const StrongTypePropertyBase& property) {
        return *property.impl_;
    }
};

inline const std::wstring& GetDetailedDescription(const PropertyImplBase& impl) {
    return PropertyAccess::GetDetailedDescription(impl);
}
inline PropertyImplBase::InOutType GetDirection(const PropertyImplBase& impl) {
    return PropertyAccess::GetDirection(impl);
}
inline PropertyImplBase::ArgRequirement GetRequirement(const PropertyImplBase& impl) {
    return PropertyAccess::GetRequirement(impl);
}
// The implementation without a share of ownership, for lookups that only read it.
inline PropertyImplBase* GetImplPointer(const PropertyBase& property) {
    return PropertyAccess::GetImplPointer(property);
}

// Declared ahead of the StrongTypePropertyBase overload, whose body calls this one and can only
// see earlier declarations.
inline const std::string& GetName(const StrongTypePropertyImplBase& impl) {
    return PropertyAccess::GetName(impl);
}
inline const std::wstring& GetDescription(const StrongTypePropertyImplBase& impl) {
    return PropertyAccess::GetDescription(impl);
}

// The operations of an options property, through its shared implementation.
inline const StrongTypePropertyImplBase* GetImpl(const StrongTypePropertyBase& property) {
    // Not null, being the address of a reference, but valid only while some copy of the property
    // still holds the implementation.
    return &PropertyAccess::GetImpl(property);
}
inline const std::string& GetName(const StrongTypePropertyBase& property) {
    return GetName(PropertyAccess::GetImpl(property));
}
inline const std::wstring& GetDescription(const StrongTypePropertyBase& property) {
    return GetDescription(PropertyAccess::GetImpl(property));
}
inline std::string GetTypeName(const StrongTypePropertyBase& property) {
    return PropertyAccess::GetImpl(property).GetTypeNameImpl();
}
// The change is seen by every copy of the property, since they share the implementation.
// StrongTypeOptionsPropertyImpl answers false to a null value and keeps its old one.
inline bool SetFrom(StrongTypePropertyBase& property, const ConstWeakValuePtr& value) {
    return PropertyAccess::GetImpl(property).SetFromImpl(value);
}
// `value` is an output. StrongTypeOptionsPropertyImpl points it at a new copy, so whatever the
// pointer held before is released, not overwritten.
inline void GetInto(const StrongTypePropertyBase& property, WeakValuePtr& value) {
    PropertyAccess::GetImpl(property).GetIntoImpl(value);
}
inline UntypedFunctionPointer GetGetterFunctionPointer(const StrongTypePropertyBase& property) {
    return PropertyAccess::GetImpl(property).GetGetterFunctionPointerImpl();
}
inline UntypedFunctionPointer GetSetterFunctionPointer(const StrongTypePropertyBase& property) {
    return PropertyAccess::GetImpl(property).GetSetterFunctionPointerImpl();
}

}  // namespace ZELCommandsNamespace
