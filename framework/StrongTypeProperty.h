#pragma once

#include "ZELCommands/PropertyBase.h"

namespace ZELCommandsNamespace {

// The strong-type property of value type T on objects held as Holder; a typed
// view of an options property that shares its implementation.
template <class Holder, class T>
class StrongTypeProperty : public StrongTypePropertyBase {
  public:
    explicit StrongTypeProperty(const StrongTypePropertyBase& base)
        : StrongTypePropertyBase(base) {}
    ~StrongTypeProperty() override = default;
};

}  // namespace ZELCommandsNamespace
