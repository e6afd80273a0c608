/*
 * Converts values between the engine's stack and WeakValue, and names script types for messages.
 * ArgumentReaderOf picks the ReadAs instance for a strong type; that instance reads a typed value
 * through ScriptType and wraps it with ToWeakValue. PushScriptValue goes the other way and calls
 * itself for array elements. It and DescribeScriptType check the run's deadline while they walk an
 * array.
 */
#include "bridge/ScriptValues.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "bridge/ArgumentTypes.h"
#include "engine/EngineStrings.h"

namespace TavoShell {

using ZELCommandsNamespace::WeakValue;

namespace {

WeakValue ToWeakValue(bool value) {
    return WeakValue(value);
}

WeakValue ToWeakValue(std::wstring&& value) {
    return WeakValue(std::move(value));
}

template <class Element>
WeakValue ToWeakValue(std::vector<Element>&& elements) {
    WeakValue::Array values;
    // These elements were really read, so reserving for them cannot be inflated by a length that a
    // sparse array merely claims.
    values.reserve(elements.size());
    for (Element& element : elements) {
        values.emplace_back(std::move(element));
    }
    return WeakValue(std::move(values));
}

// Every instance has the signature of ArgumentReader, which lets ArgumentReaderOf hand it out as a
// plain function pointer. `out` keeps its old value unless the outcome is Read.
template <class T>
ReadOutcome ReadAs(duk_context* context, duk_idx_t index, WeakValue& out) {
    T value{};
    const ReadOutcome outcome = ScriptType<T>::Read(context, index, value);
    if (outcome) {
        out = ToWeakValue(std::move(value));
    }
    return outcome;
}

}  // namespace

// Types are matched by address, not by content: only the object that GetInstance returns is
// recognised, and any other gets nullptr.
ArgumentReader ArgumentReaderOf(const ZELCommandsNamespace::StrongTypeBase& type) {
    if (&type == &ZELCommandsNamespace::BoolType::GetInstance()) {
        return &ReadAs<bool>;
    }
    if (&type == &ZELCommandsNamespace::WStringType::GetInstance()) {
        return &ReadAs<std::wstring>;
    }
    if (&type == &ZELCommandsNamespace::VectorOfWStringType::GetInstance()) {
        return &ReadAs<std::vector<std::wstring>>;
    }
    if (&type == &ZELCommandsNamespace::VectorOfDoubleType::GetInstance()) {
        return &ReadAs<std::vector<double>>;
    }
    return nullptr;
}

void PushScriptValue(duk_context* context, const WeakValue& value) {
    switch (value.GetKind()) {
        case WeakValue::Kind::Undefined:
            duk_push_undefined(context);
            return;
        case WeakValue::Kind::Null:
            duk_push_null(context);
            return;
        case WeakValue::Kind::Boolean:
            duk_push_boolean(context, value.AsBoolean());
            return;
        case WeakValue::Kind::Number:
            duk_push_number(context, value.AsNumber());
            return;
        case WeakValue::Kind::String:
            PushWide(context, value.AsString());
            return;
        case WeakValue::Kind::Array: {
            // This index counts from the bottom of the call's stack, so it stays right while
            // elements are pushed above the array.
            const duk_idx_t array = duk_push_array(context);
            duk_uarridx_t i = 0;
            for (const WeakValue& element : value.AsArray()) {
                StopAtDeadline(context, i);
                // Leaves one value on top, nested arrays included, which the next line takes off
                // into slot `i`.
                PushScriptValue(context, element);
                duk_put_prop_index(context, array, i++);
            }
            return;
        }
    }
}

namespace {

// The longest array that any reader takes.
constexpr std::size_t kMaxDescribedElements = std::max(kMaxStringElements, kMaxNumberElements);

std::wstring PlainTypeName(duk_context* context, duk_idx_t index) {
    switch (duk_get_type(context, index)) {
        case DUK_TYPE_UNDEFINED:
            return L"undefined";
        case DUK_TYPE_NULL:
            return L"null";
        case DUK_TYPE_BOOLEAN:
            return L"boolean";
        case DUK_TYPE_NUMBER:
            return L"number";
        case DUK_TYPE_STRING:
            return L"string";
        default:
            break;
    }
    // Functions and arrays are objects to the engine, so they must be told apart before the
    // fallback to "object".
    if (duk_is_function(context, index)) {
        return L"function";
    }
    if (duk_is_array(context, index)) {
        return L"array";
    }
    return L"object";
}

}  // namespace

std::wstring DescribeScriptType(duk_context* context, duk_idx_t index) {
    // A negative index counts from the top and would name another value once an element is pushed.
    index = duk_normalize_index(context, index);
    if (!duk_is_array(context, index)) {
        return PlainTypeName(context, index);
    }
    const duk_size_t length = duk_get_length(context, index);
    if (length == 0) {
        return L"[]";
    }
    if (length > kMaxDescribedElements) {
        return L"array";
    }
    // The first element sets the type and the first that differs ends the loop: ["a", "b"] gives
    // "string[]", ["a", 1] stops at index 1 with "mixed array". Nested arrays are not entered, so
    // [[1], [2]] gives "array[]".
    std::wstring elementType;
    for (duk_size_t i = 0; i < length; ++i) {
        StopAtDeadline(context, i);
        duk_get_prop_index(context, index, static_cast<duk_uarridx_t>(i));
        const std::wstring type = PlainTypeName(context, -1);
        duk_pop(context);
        if (i == 0) {
            elementType = type;
        } else if (type != elementType) {
            return L"mixed array";
        }
    }
    return elementType + L"[]";
}

}  // namespace TavoShell
