// Script values of every shape into every property of every registered command,
// through the property operations and through the accessor functions, and back
// out. Commands are never run: this is the conversion layer alone.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "ModuleExports.h"
#include "ZELCommands/AccessorTypes.h"
#include "ZELCommands/CommandBase.h"
#include "ZELCommands/StrongTypes.h"
#include "ZELCommands/ZELStrongModule.h"
#include "ZELCommandsHost/CommandAccess.h"
#include "ZELCommandsHost/ModuleAccess.h"
#include "ZELCommandsHost/PropertyAccess.h"

namespace {

using namespace ZELCommandsNamespace;
using TavoFuzz::FuzzInput;
using TavoFuzz::SameValue;
using Holder = std::shared_ptr<CommandBase>;

void Require(bool condition, const char* what, const std::string& where) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s (%s)\n", what, where.c_str());
        std::abort();
    }
}

// The call must raise exactly E with exactly `text`; anything else is a fault.
template <class E>
void RequireError(const std::function<void()>& call, const std::string& text,
                  const std::string& where) {
    // An exception that is not an E passes through uncaught, so it ends the run as well.
    try {
        call();
    } catch (const E& error) {
        // The handler also takes classes derived from E; comparing the typeid narrows it to E
        // itself.
        Require(typeid(error) == typeid(E) && text == error.what(), "error class and text", where);
        return;
    }
    // Reached only when the call returned without throwing.
    Require(false, "expected an error", where + ": " + text);
}

bool SameDoubles(const std::vector<double>& a, const std::vector<double>& b) {
    // Bytes are compared instead of numbers, so a NaN equals its own copy and 0.0 differs from
    // -0.0. Empty vectors are settled first, as their data() may be null, which memcmp must not be
    // given.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

template <class T>
bool SameT(const T& a, const T& b) {
    if constexpr (std::is_same_v<T, std::vector<double>>) {
        return SameDoubles(a, b);
    } else {
        return a == b;
    }
}

// The four accessors of one property, cast back to their real signatures.
template <class T, class Type>
void ExerciseAccessors(const PropertyImplBase& impl, Holder& holder, Holder& foreign,
                       const ConstWeakValuePtr& value, const std::string& where) {
    // The result of Extract is not looked at here. Whatever `extracted` then holds goes through
    // the setter, and the checks below compare with it and not with `value`, so the accessors are
    // exercised for refused values too.
    T extracted{};
    Type::Extract(value, extracted);
    // The implementation hands out its accessors without their types. The casts are right only
    // while T is the member's real type, which ExerciseAccessorsOfType sees to by choosing T from
    // the strong type.
    auto setter = reinterpret_cast<SetterFunction<T>>(impl.GetSetterFunctionPointer());
    auto getter = reinterpret_cast<GetterFunction<T>>(impl.GetGetterFunctionPointer());
    Require(setter != nullptr && getter != nullptr, "accessor functions present", where);

    setter(&holder, extracted);
    if constexpr (IsPrimitiveValueType<T>) {
        Require(getter(&holder) == extracted, "getter returns what the setter stored", where);
    } else {
        // For types that are not primitive the getter returns a pointer that the caller owns. Both
        // copies are kept alive together, since a freed address could be handed out again and make
        // two fresh copies look like one.
        const std::unique_ptr<T> first(getter(&holder));
        const std::unique_ptr<T> second(getter(&holder));
        Require(first && second && first.get() != second.get(), "getter copies are fresh", where);
        Require(SameT(*first, extracted) && SameT(*second, extracted),
                "getter returns what the setter stored", where);
    }
    // Reads the member by the other route. A setter and getter that agreed on a wrong member would
    // pass the checks above and fail here.
    WeakValuePtr seen;
    impl.GetInto(seen);
    T throughProperty{};
    Require(Type::Extract(seen, throughProperty) && SameT(throughProperty, extracted),
            "property and accessors see the same member", where);

    // The refusals do not depend on the value; once per property is enough.
    static std::set<std::string> refusalsChecked;
    // The set lives as long as the process, so a property's refusals are tried with the first
    // input that reaches it and skipped for later ones.
    if (!refusalsChecked.insert(where).second) {
        return;
    }
    const std::string setNull = "null command pointer in set static method";
    RequireError<std::invalid_argument>([&] { setter(nullptr, extracted); }, setNull, where);
    // For a null holder pointer both accessors give the same text; the getter's own text comes
    // with an empty holder.
    RequireError<std::invalid_argument>([&] { getter(nullptr); }, setNull, where);
    Holder empty;
    // A holder that exists but owns no command is another case than a null pointer to a holder,
    // and raises another class of error.
    RequireError<std::runtime_error>([&] { setter(&empty, extracted); }, setNull, where);
    RequireError<std::runtime_error>([&] { getter(&empty); },
                                     "null command pointer in get static method", where);
    // This holder owns a live command of another class, so only a check of the command's type can
    // refuse it.
    RequireError<std::runtime_error>([&] { setter(&foreign, extracted); },
                                     "invalid command type pointer in set static method", where);
    RequireError<std::runtime_error>([&] { getter(&foreign); },
                                     "invalid command type pointer in get static method", where);
}

void ExerciseAccessorsOfType(const PropertyImplBase& impl, Holder& holder, Holder& foreign,
                             const ConstWeakValuePtr& value, const std::string& where) {
    // Strong types are told apart by address, which works because each GetInstance gives the one
    // object of its type.
    const StrongTypeBase* type = &impl.GetStrongType();
    if (type == &BoolType::GetInstance()) {
        ExerciseAccessors<bool, BoolType>(impl, holder, foreign, value, where);
    } else if (type == &WStringType::GetInstance()) {
        ExerciseAccessors<std::wstring, WStringType>(impl, holder, foreign, value, where);
    } else if (type == &VectorOfWStringType::GetInstance()) {
        ExerciseAccessors<std::vector<std::wstring>, VectorOfWStringType>(impl, holder, foreign,
                                                                          value, where);
    } else if (type == &VectorOfDoubleType::GetInstance()) {
        ExerciseAccessors<std::vector<double>, VectorOfDoubleType>(impl, holder, foreign, value,
                                                                   where);
    } else {
        // A property of a strong type without a branch above stops the run here, so it can't go
        // untested unnoticed.
        Require(false, "a known strong type", where);
    }
}

WeakValue Read(const PropertyImplBase& impl) {
    WeakValuePtr value;
    impl.GetInto(value);
    // The pointer starts out null, so this shows that GetInto has set it before it is followed.
    Require(value != nullptr, "GetInto fills its argument", impl.GetName());
    return *value;
}

// `twin` is the same property on a second object of the same class.
void ExerciseProperty(const PropertyBase& property, const PropertyBase& twin, Holder& holder,
                      Holder& foreign, const WeakValue& input, const std::string& where) {
    const std::shared_ptr<PropertyImplBase> impl = PropertyBase::GetImplsPtr(property);
    const std::shared_ptr<PropertyImplBase> twinImpl = PropertyBase::GetImplsPtr(twin);
    Require(impl && twinImpl, "property has an implementation", where);
    const auto value = std::make_shared<const WeakValue>(input);

    // Taken before anything is tried, as both the dry run and a refused SetFrom are measured
    // against it.
    const WeakValue before = Read(*impl);
    const bool convertible = impl->CanSetFrom(value);
    Require(SameValue(Read(*impl), before), "CanSetFrom leaves the command alone", where);
    const bool converted = impl->SetFrom(value);
    Require(convertible == converted, "CanSetFrom foretells SetFrom", where);
    const WeakValue after = Read(*impl);
    if (converted) {
        // Accepting a value means keeping it as it is: a property that took a value and stored a
        // changed form of it would fail here.
        Require(SameValue(after, input), "a converted value reads back unchanged", where);
    } else {
        Require(SameValue(after, before), "a refused value leaves the member alone", where);
    }
    // Asked after a refusal too, when `after` is still the value the member had before.
    Require(impl->CanSetFrom(std::make_shared<const WeakValue>(after)),
            "what a property gives out it takes back", where);

    twinImpl->CopyFrom(property);
    Require(SameValue(Read(*twinImpl), after), "CopyFrom copies the value", where);
    Require(SameValue(Read(*impl), after), "CopyFrom leaves its source alone", where);

    StrongTypePropertyBase option = impl->CreateOptionsProperty();
    Require(GetName(option) == impl->GetName() && GetDescription(option) == impl->GetDescription(),
            "options property keeps name and description", where);
    // Unlike the command's own property, this one has to take values that SetFrom has just
    // refused.
    Require(SetFrom(option, value), "options property takes any value", where);
    WeakValuePtr optionValue;
    GetInto(option, optionValue);
    Require(optionValue && SameValue(*optionValue, input), "options property keeps its value",
            where);

    // Comes last because the setter overwrites the member, after which `before` and `after` no
    // longer describe it.
    ExerciseAccessorsOfType(*impl, holder, foreign, value, where);
}

const ZELStrongModule& Module() {
    // Built on the first call and kept for all later inputs; the commands themselves are made anew
    // from the factories for each input.
    static const std::shared_ptr<ZELStrongModule> module = CreateAndInitAppScriptStrongCommands();
    return *module;
}

// A command of another class than `name`, for the accessors' type check.
Holder ForeignTo(const std::string& name) {
    for (const RegisteredCommand& registration : GetCommands(Module())) {
        if (registration.name != name && !registration.isConstructor) {
            return registration.factory();
        }
    }
    // With no other plain command to offer, a constructor object serves as the foreign class. The
    // list can't be empty here, as the caller is walking through it.
    return std::make_shared<CommandOptionsConstructor>(GetCommands(Module()).front().factory());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    std::vector<WeakValue> values;
    // At most 32 values are taken; bytes left after that are not read.
    while (!input.AtEnd() && values.size() < 32) {
        values.push_back(input.Value());
    }
    if (values.empty()) {
        // An empty input still gets one default value, without which the modulo below would divide
        // by zero.
        values.emplace_back();
    }

    // Runs on across commands and is not reset, so the values spread over all properties. With
    // three values, the fourth property gets the first value again.
    std::size_t next = 0;
    for (const RegisteredCommand& registration : GetCommands(Module())) {
        Holder command = registration.factory();
        Holder twin = registration.factory();
        Holder foreign = ForeignTo(registration.name);
        const ReflectionInfo& info = command->GetReflectionInfo();
        const ReflectionInfo& twinInfo = twin->GetReflectionInfo();
        for (const PropertyBase& property : GetProperties(info)) {
            const std::string name = PropertyBase::GetImplsPtr(property)->GetName();
            // The twin's property is looked up by name, so the two objects need not list theirs in
            // the same order.
            const PropertyBase* twinProperty = FindProperty(twinInfo, name);
            Require(twinProperty != nullptr, "every object declares the same properties", name);
            ExerciseProperty(property, *twinProperty, command, foreign,
                             values[next++ % values.size()], registration.name + "." + name);
        }
        // Null for a command that declares no return value, which is then skipped.
        if (const PropertyBase* result = GetReturnValue(info)) {
            ExerciseProperty(*result, *GetReturnValue(twinInfo), command, foreign,
                             values[next++ % values.size()], registration.name + ".returnValue");
            // Compared after ExerciseProperty has written to the member, so both routes must show
            // the value stored last.
            Require(SameValue(*command->GetWeakReturnValue(),
                              Read(*PropertyBase::GetImplsPtr(*result))),
                    "the weak return value is the return property", registration.name);
        }
        // The cast gives null for ordinary commands; only constructors of options have this
        // further list.
        if (auto* options = dynamic_cast<CommandOptionsConstructor*>(command.get())) {
            for (StrongTypePropertyBase option : GetOptions(*options)) {
                const WeakValue& value = values[next++ % values.size()];
                Require(SetFrom(option, std::make_shared<const WeakValue>(value)),
                        "an option takes any value", registration.name);
            }
        }
    }
    return 0;
}
