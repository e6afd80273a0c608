#include "bridge/ScriptValues.h"

#include "engine/EngineStrings.h"

namespace TavoShell {

using ZELCommandsNamespace::WeakValue;

namespace {

// Arrays may contain themselves; values nested deeper than any command wants
// read as undefined, which no strong type accepts.
constexpr int kMaxArrayDepth = 16;

WeakValue ReadValue(duk_context* context, duk_idx_t index, int depth) {
    index = duk_normalize_index(context, index);
    if (duk_is_null(context, index)) {
        return WeakValue::Null();
    }
    if (duk_is_boolean(context, index)) {
        return WeakValue(static_cast<bool>(duk_get_boolean(context, index)));
    }
    if (duk_is_number(context, index)) {
        return WeakValue(static_cast<double>(duk_get_number(context, index)));
    }
    if (duk_is_string(context, index)) {
        return WeakValue(ToWide(context, index));
    }
    if (duk_is_array(context, index) && depth < kMaxArrayDepth) {
        WeakValue::Array elements;
        const duk_size_t length = duk_get_length(context, index);
        elements.reserve(length);
        for (duk_size_t i = 0; i < length; ++i) {
            duk_get_prop_index(context, index, static_cast<duk_uarridx_t>(i));
            elements.push_back(ReadValue(context, -1, depth + 1));
            duk_pop(context);
        }
        return WeakValue(std::move(elements));
    }
    return WeakValue();
}

}  // namespace

WeakValue ReadScriptValue(duk_context* context, duk_idx_t index) {
    return ReadValue(context, index, 0);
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
            const duk_idx_t array = duk_push_array(context);
            duk_uarridx_t i = 0;
            for (const WeakValue& element : value.AsArray()) {
                PushScriptValue(context, element);
                duk_put_prop_index(context, array, i++);
            }
            return;
        }
    }
}

namespace {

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
    index = duk_normalize_index(context, index);
    if (!duk_is_array(context, index)) {
        return PlainTypeName(context, index);
    }
    const duk_size_t length = duk_get_length(context, index);
    if (length == 0) {
        return L"[]";
    }
    std::wstring elementType;
    for (duk_size_t i = 0; i < length; ++i) {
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
