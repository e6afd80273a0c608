#pragma once

#include <memory>
#include <type_traits>

namespace ZELCommandsNamespace {

class CommandBase;

// The four functions that move a property value of type T between a command
// object and its callers. `bool` is the one primitive value type: its setter
// takes the value itself and its getter returns it; the other types travel by
// reference in and by newly allocated copy out.
template <class T>
using SetStaticMethod = void (*)(CommandBase*, const T&);
template <class T>
using GetStaticMethod = T (*)(CommandBase*);

template <class T>
using NonPrimitiveSetterFunction = void (*)(std::shared_ptr<CommandBase>*, const T&);
template <class T>
using NonPrimitiveGetterFunction = T* (*)(std::shared_ptr<CommandBase>*);
using PrimitiveSetterFunction = void (*)(std::shared_ptr<CommandBase>*, bool);
using PrimitiveGetterFunction = bool (*)(std::shared_ptr<CommandBase>*);

template <class T>
inline constexpr bool IsPrimitiveValueType = std::is_same_v<T, bool>;

template <class T>
using SetterFunction = std::conditional_t<IsPrimitiveValueType<T>, PrimitiveSetterFunction,
                                          NonPrimitiveSetterFunction<T>>;
template <class T>
using GetterFunction = std::conditional_t<IsPrimitiveValueType<T>, PrimitiveGetterFunction,
                                          NonPrimitiveGetterFunction<T>>;

}  // namespace ZELCommandsNamespace
