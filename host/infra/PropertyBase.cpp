/*
 * Backs command properties and option properties, each through an implementation held by a
 * shared_ptr, so copies of a property share one implementation. A property built from a raw
 * pointer takes ownership of it and draws its reference-count record from the block pool.
 * StrongTypeOptionsPropertyImpl holds a script value instead: it starts as undefined, SetFromImpl
 * replaces it and GetIntoImpl hands out copies.
 */
#include "ZELCommands/PropertyBase.h"

#include <utility>

#include "PooledAllocator.h"
#include "ZELCommandsHost/WeakValue.h"

namespace ZELCommandsNamespace {

PropertyImplBase::PropertyImplBase(std::string name, std::wstring description,
                                   std::wstring detailedDescription, InOutType direction,
                                   ArgRequirement requirement)
    : name_(std::move(name)),
      description_(std::move(description)),
      detailedDescription_(std::move(detailedDescription)),
      direction_(direction),
      requirement_(requirement) {}

PropertyImplBase::~PropertyImplBase() = default;

// Every command object hands its property implementations over as raw
// pointers, so each needs a record of its own: that record comes from the pool.
PropertyBase::PropertyBase(PropertyImplBase* impl)
    : impl_(impl, std::default_delete<PropertyImplBase>(), PooledAllocator<PropertyImplBase>()) {}
// Joins the ownership the caller already has, so no second record is made.
PropertyBase::PropertyBase(std::shared_ptr<PropertyImplBase> impl) : impl_(std::move(impl)) {}
PropertyBase::~PropertyBase() = default;

// Returned by value: the caller's share keeps the implementation alive even after the property is
// gone.
std::shared_ptr<PropertyImplBase> PropertyBase::GetImplsPtr(const PropertyBase& property) {
    return property.impl_;
}

StrongTypePropertyImplBase::StrongTypePropertyImplBase(std::string name, std::wstring description)
    : name_(std::move(name)), description_(std::move(description)) {}

StrongTypePropertyImplBase::~StrongTypePropertyImplBase() = default;

// If allocating the record throws, the shared_ptr constructor deletes `impl`, so the caller must
// not delete it in either case.
StrongTypePropertyBase::StrongTypePropertyBase(StrongTypePropertyImplBase* impl)
    : impl_(impl, std::default_delete<StrongTypePropertyImplBase>(),
            PooledAllocator<StrongTypePropertyImplBase>()) {}
// The copy shares the implementation, so a value set through one is seen through the other.
StrongTypePropertyBase::StrongTypePropertyBase(const StrongTypePropertyBase& other) = default;
StrongTypePropertyBase::~StrongTypePropertyBase() = default;

StrongTypeOptionsPropertyImpl::StrongTypeOptionsPropertyImpl(std::string name,
                                                             std::wstring description)
    : StrongTypePropertyImplBase(std::move(name), std::move(description)),
      value_(MakePooledShared<WeakValue>()) {}

// A null pointer is refused and the value held before stays; an undefined WeakValue is not null
// and is stored.
bool StrongTypeOptionsPropertyImpl::SetFromImpl(const ConstWeakValuePtr& value) {
    if (!value) {
        return false;
    }
    // Stores a copy, so later changes to the caller's value do not reach this property.
    value_ = std::make_shared<const WeakValue>(*value);
    return true;
}

void StrongTypeOptionsPropertyImpl::GetIntoImpl(WeakValuePtr& value) const {
    // Makes a new object on each call, which the caller may change without touching `value_`. The
    // dereference relies on the constructor having filled `value_` and on SetFromImpl refusing
    // null.
    value = MakePooledShared<WeakValue>(*value_);
}

}  // namespace ZELCommandsNamespace
