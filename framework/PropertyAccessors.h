#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "TruncateExceptionMessage.h"
#include "ZELCommands/AccessorTypes.h"
#include "ZELCommands/CommandBase.h"
#include "ZELCommands/KRTError.h"
#include "ZELCommands/StrongTypes.h"

namespace Tavo::AppScriptCommands {

// Runs `body`, delivering any standard error raised inside as a
// std::runtime_error of at most kMaxTranslatedErrorLength characters and a
// framework error pointer as that very pointer.
template <class Body>
auto WithErrorTranslation(Body&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const std::exception& error) {
        throw std::runtime_error(TruncateExceptionMessage(error, kMaxTranslatedErrorLength));
    } catch (ZELCommandsNamespace::KRTError*) {
        // Rethrown as it came: `throw error;` would raise a KRTError* even for
        // a pointer to a derived class, which callers could no longer catch
        // as that class.
        throw;
    }
}

template <auto Member>
struct PropertyAccessors;

// The four accessor functions of the property whose value lives in the
// member `Member` of command class C. Every property of every command gets
// its functions from here.
template <class C, class T, T C::*Member>
struct PropertyAccessors<Member> {
    using CommandBase = ZELCommandsNamespace::CommandBase;
    using CommandHolder = std::shared_ptr<CommandBase>;
    static constexpr bool kPrimitive = ZELCommandsNamespace::IsPrimitiveValueType<T>;
    using SetterArgument = std::conditional_t<kPrimitive, bool, const T&>;
    using GetterResult = std::conditional_t<kPrimitive, bool, T*>;

    // The set static method.
    static void Set(CommandBase* command, const T& value) {
        Cast(command, "null command pointer in set static method",
             "invalid command type pointer in set static method")
                ->*Member = value;
    }

    // The get static method.
    static T Get(CommandBase* command) {
        return Cast(command, "null command pointer in get static method",
                    "invalid command type pointer in get static method")
                   ->*Member;
    }

    // The setter function.
    static void Setter(CommandHolder* holder, SetterArgument value) {
        RequireHolder(holder);
        WithErrorTranslation([&] { Set(holder->get(), value); });
    }

    // The getter function. A non-primitive value comes back as a new copy
    // that the caller owns.
    static GetterResult Getter(CommandHolder* holder) {
        RequireHolder(holder);
        return WithErrorTranslation([&]() -> GetterResult {
            if constexpr (kPrimitive) {
                return Get(holder->get());
            } else {
                return new T(Get(holder->get()));
            }
        });
    }

  private:
    static C* Cast(CommandBase* command, const char* nullText, const char* typeText) {
        if (command == nullptr) {
            throw std::invalid_argument(nullText);
        }
        // A command of exactly class C, by far the usual case, needs no
        // walk of the class hierarchy; anything else takes the dynamic cast.
        if (typeid(*command) == typeid(C)) {
            return static_cast<C*>(command);
        }
        C* typed = dynamic_cast<C*>(command);
        if (typed == nullptr) {
            throw std::invalid_argument(typeText);
        }
        return typed;
    }

    // Both the setter and the getter function report a missing holder with the
    // set text.
    static void RequireHolder(const CommandHolder* holder) {
        if (holder == nullptr) {
            throw std::invalid_argument("null command pointer in set static method");
        }
    }
};

// The strong type that converts each value type.
template <class T>
struct StrongTypeOf;
template <>
struct StrongTypeOf<bool> {
    using Type = ZELCommandsNamespace::BoolType;
};
template <>
struct StrongTypeOf<std::wstring> {
    using Type = ZELCommandsNamespace::WStringType;
};
template <>
struct StrongTypeOf<std::vector<std::wstring>> {
    using Type = ZELCommandsNamespace::VectorOfWStringType;
};
template <>
struct StrongTypeOf<std::vector<double>> {
    using Type = ZELCommandsNamespace::VectorOfDoubleType;
};

}  // namespace Tavo::AppScriptCommands
