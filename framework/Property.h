#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "PropertyImpl.h"
#include "ZELCommands/PropertyBase.h"

// The handle of a property of value type T. It holds no value; the value is a
// member of the command object that the implementation is bound to.
template <class T, class Type>
class Property : public ZELCommandsNamespace::PropertyBase {
  public:
    using Impl = PropertyImpl<T, Type>;

    // The texts are taken over from the declaration that made them.
    Property(std::string&& name, std::wstring&& description, std::wstring&& detailedDescription,
             InOutType direction, ArgRequirement requirement,
             ZELCommandsNamespace::CommandBase* command, typename Impl::SetStatic setStatic,
             typename Impl::GetStatic getStatic, typename Impl::Setter setter,
             typename Impl::Getter getter)
        : PropertyBase(new Impl(std::move(name), std::move(description),
                                std::move(detailedDescription), direction, requirement, command,
                                setStatic, getStatic, setter, getter)) {}

    explicit Property(std::shared_ptr<ZELCommandsNamespace::PropertyImplBase> impl)
        : PropertyBase(std::move(impl)) {}

    ~Property() override = default;

    // A handle that shares `other`'s implementation. The value type is not
    // checked here; callers that may mix types check with HasValueType.
    static Property DownCast(const ZELCommandsNamespace::PropertyBase& other) {
        auto impl = GetImplsPtr(other);
        if (!impl) {
            throw std::logic_error("Unset Impl while attempting to down-cast.");
        }
        return Property(std::move(impl));
    }

    // True when `other` has an implementation of this value type.
    static bool HasValueType(const ZELCommandsNamespace::PropertyBase& other) {
        return dynamic_cast<const Impl*>(GetImplsPtr(other).get()) != nullptr;
    }

    Impl* GetImpl() const {
        auto impl = GetImplsPtr(*this);
        if (!impl) {
            throw std::logic_error("Null impl pointer.");
        }
        return static_cast<Impl*>(impl.get());
    }

    T GetValue() const { return GetImpl()->GetValue(); }
};

template <class T, class Type>
void PropertyImpl<T, Type>::CopyFrom(const ZELCommandsNamespace::PropertyBase& other) {
    const Property<T, Type> source = Property<T, Type>::DownCast(other);
    if (!Property<T, Type>::HasValueType(source)) {
        throw std::logic_error("Mismatched value type while attempting to copy a property.");
    }
    SetValue(source.GetValue());
}
