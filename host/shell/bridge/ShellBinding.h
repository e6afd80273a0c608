#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "CallableDescription.h"
#include "TextEncoding.h"
#include "bridge/ArgumentErrors.h"
#include "bridge/ArgumentTypes.h"
#include "bridge/CallContext.h"
#include "bridge/NativeErrors.h"
#include "bridge/ShellFunction.h"
#include "duktape.h"

// A shell function is a C++ function whose first parameter is the call's
// context and whose other parameters and result are values of the script:
//
//     void FireRay(const CallContext& call, NumberTriple origin,
//                  NumberTriple direction, double t);
//     Bind<&FireRay>("Host.fireRay", {"origin", "direction", "t"}, "Fires a ray ...")
//
// Bind derives the row's description (each parameter's TypeScript type and
// whether it may be left out, the result's type) from the signature, and
// makes the native function that converts the script's arguments to those
// types, runs the body and hands its result back. A parameter std::optional<T>
// may be left out or given as undefined; a last parameter RestArguments takes
// any number of arguments of any type. A type without a converter
// (ScriptType<T>, ArgumentTypes.h), or a number of names other than the
// number of parameters, does not compile.
namespace TavoShell {

// The call of the shell function that runs now: its row and the services,
// which DefineShellFunctions put on the native function.
CallContext CurrentCall(duk_context* context);

// Raises the TypeError of a call with more arguments than the function has
// parameters; it names the call form.
[[noreturn]] void ThrowUnexpectedArgument(const CallContext& call, std::size_t parameters);

namespace BindingDetail {

template <class T>
struct Parameter {
    using Value = T;
    static constexpr bool kOptional = false;
    static constexpr bool kRest = false;
};

template <class T>
struct Parameter<std::optional<T>> {
    using Value = T;
    static constexpr bool kOptional = true;
    static constexpr bool kRest = false;
};

template <>
struct Parameter<RestArguments> {
    using Value = RestArguments;
    static constexpr bool kOptional = false;
    static constexpr bool kRest = true;
};

template <class T>
struct Result {
    static std::string TypeScript() { return ScriptType<T>::kTypeScript; }
    static duk_ret_t Push(duk_context* context, const T& value) {
        ScriptType<T>::Push(context, value);
        return 1;
    }
};

template <>
struct Result<void> {
    static std::string TypeScript() { return "void"; }
};

// Nothing, which the script sees as undefined, or a value.
template <class T>
struct Result<std::optional<T>> {
    static std::string TypeScript() {
        return std::string(ScriptType<T>::kTypeScript) + " | undefined";
    }
    static duk_ret_t Push(duk_context* context, const std::optional<T>& value) {
        if (!value) {
            return 0;
        }
        ScriptType<T>::Push(context, *value);
        return 1;
    }
};

// The script's side of a signature: the parameters after the call's context.
template <class F>
struct Signature;

template <class R, class... A>
struct Signature<R(A...)> {
    using ResultType = std::decay_t<R>;
    using Parameters = std::tuple<std::decay_t<A>...>;
    static constexpr std::size_t kCount = sizeof...(A);
    static constexpr bool kRest = (false || ... || Parameter<std::decay_t<A>>::kRest);
    static constexpr bool kRestIsLast =
        !kRest || Parameter<std::tuple_element_t<kCount == 0 ? 0 : kCount - 1,
                                                 std::tuple<std::decay_t<A>..., void>>>::kRest;
};

template <class R, class... A>
struct Signature<R (*)(const CallContext&, A...)> : Signature<R(A...)> {};

template <class V, class = void>
struct ReadsWithSite : std::false_type {};

template <class V>
struct ReadsWithSite<V, std::void_t<decltype(ScriptType<V>::Read(
                            std::declval<duk_context*>(), duk_idx_t{},
                            std::declval<const ArgumentSite&>(), std::declval<V&>()))>>
    : std::true_type {};

inline const std::string& NameAt(const CallContext& call, std::size_t at) {
    return call.Function().description.parameters[at].name;
}

// The argument at `at`, converted to the parameter's type T.
template <class T>
T ReadArgument(const CallContext& call, std::size_t at) {
    using P = Parameter<T>;
    using Value = typename P::Value;
    duk_context* context = call.Engine();
    const auto index = static_cast<duk_idx_t>(at);
    if constexpr (P::kRest) {
        return RestArguments(context, index);
    } else {
        const bool given = index < duk_get_top(context) && !duk_is_undefined(context, index);
        if (!given) {
            if constexpr (P::kOptional) {
                return std::nullopt;
            } else {
                ThrowMissingArgument(call.CallName(), at + 1, NameAt(call, at),
                                     ScriptType<Value>::kPhrase);
            }
        }
        Value value{};
        ReadOutcome outcome;
        if constexpr (ReadsWithSite<Value>::value) {
            const ArgumentSite site{call.CallName(), at + 1, NameAt(call, at)};
            outcome = ScriptType<Value>::Read(context, index, site, value);
        } else {
            outcome = ScriptType<Value>::Read(context, index, value);
        }
        if (!outcome) {
            ThrowUnreadArgument(context, index, outcome, call.CallName(), at + 1, NameAt(call, at),
                                ScriptType<Value>::kPhrase);
        }
        return value;
    }
}

template <auto Function, std::size_t... I>
duk_ret_t CallWith(const CallContext& call, std::index_sequence<I...>) {
    using S = Signature<decltype(Function)>;
    using Parameters = typename S::Parameters;
    // A braced list converts the arguments in their order, left to right.
    std::tuple<std::tuple_element_t<I, Parameters>...> arguments{
        ReadArgument<std::tuple_element_t<I, Parameters>>(call, I)...};
    static_cast<void>(arguments);
    using R = typename S::ResultType;
    if constexpr (std::is_void_v<R>) {
        Function(call, std::move(std::get<I>(arguments))...);
        return 0;
    } else {
        return Result<R>::Push(call.Engine(), Function(call, std::move(std::get<I>(arguments))...));
    }
}

template <auto Function>
duk_ret_t Native(duk_context* context) {
    using S = Signature<decltype(Function)>;
    const CallContext call = CurrentCall(context);
    return GuardedNative(context, [&] {
        if constexpr (!S::kRest) {
            if (duk_get_top(context) > static_cast<duk_idx_t>(S::kCount)) {
                ThrowUnexpectedArgument(call, S::kCount);
            }
        }
        return CallWith<Function>(call, std::make_index_sequence<S::kCount>{});
    });
}

template <class T>
TavoHost::ParameterDescription DescribeParameter(const char* name) {
    using P = Parameter<T>;
    if constexpr (P::kRest) {
        return {std::string("...") + name, "any[]", false, std::nullopt};
    } else {
        return {name, ScriptType<typename P::Value>::kTypeScript, P::kOptional, std::nullopt};
    }
}

template <class S, std::size_t... I>
TavoHost::CallableDescription Describe(const char* callName, const char* const* names,
                                       const char* description, std::index_sequence<I...>) {
    static_assert(S::kRestIsLast, "RestArguments must be the last parameter");
    TavoHost::CallableDescription described;
    described.callName = callName;
    (described.parameters.push_back(
         DescribeParameter<std::tuple_element_t<I, typename S::Parameters>>(names[I])),
     ...);
    described.resultType = Result<typename S::ResultType>::TypeScript();
    described.description = TavoCore::Utf8ToUtf16(description);
    return described;
}

}  // namespace BindingDetail

// A function of the shell: its dotted name ("App.Color.RGB" puts RGB on
// App.Color), one name per parameter of the body after its context, and its
// description.
template <auto Function, std::size_t N>
ShellFunction Bind(const char* callName, const char* const (&names)[N], const char* description) {
    using S = BindingDetail::Signature<decltype(Function)>;
    static_assert(N == S::kCount, "one name per parameter of the body");
    return {BindingDetail::Describe<S>(callName, names, description, std::make_index_sequence<N>{}),
            &BindingDetail::Native<Function>};
}

// A function of the shell without parameters.
template <auto Function>
ShellFunction Bind(const char* callName, const char* description) {
    using S = BindingDetail::Signature<decltype(Function)>;
    static_assert(S::kCount == 0, "name the parameters of the body");
    return {BindingDetail::Describe<S>(callName, nullptr, description, std::index_sequence<>{}),
            &BindingDetail::Native<Function>};
}

// A value, not a function: the body runs once, when the shell defines its
// functions, and what it gives back is the property (Host.args).
template <auto Function>
ShellFunction BindValue(const char* callName, const char* description) {
    ShellFunction row = Bind<Function>(callName, description);
    row.description.isValue = true;
    return row;
}

// A function that the engine defines itself, of the signature `EngineSignature`
// (`double()`), described so that scripts may rely on it.
template <class EngineSignature>
ShellFunction DescribeEngineFunction(const char* callName, const char* description) {
    using S = BindingDetail::Signature<EngineSignature>;
    static_assert(S::kCount == 0, "only functions without parameters are described so");
    return {BindingDetail::Describe<S>(callName, nullptr, description, std::index_sequence<>{}),
            nullptr};
}

}  // namespace TavoShell
