#include "bridge/ArgumentTypes.h"

#include "ZELCommandsHost/WeakValue.h"
#include "bridge/ScriptValues.h"
#include "engine/EngineStrings.h"

namespace TavoShell {

using ZELCommandsNamespace::WeakValue;

bool ScriptType<double>::Read(duk_context* context, duk_idx_t index, double& out) {
    if (!duk_is_number(context, index)) {
        return false;
    }
    out = duk_get_number(context, index);
    return true;
}

bool ScriptType<bool>::Read(duk_context* context, duk_idx_t index, bool& out) {
    if (!duk_is_boolean(context, index)) {
        return false;
    }
    out = duk_get_boolean(context, index) != 0;
    return true;
}

bool ScriptType<std::wstring>::Read(duk_context* context, duk_idx_t index, std::wstring& out) {
    if (!duk_is_string(context, index)) {
        return false;
    }
    out = ToWide(context, index);
    return true;
}

bool ScriptType<NumberTriple>::Read(duk_context* context, duk_idx_t index, NumberTriple& out) {
    const WeakValue value = ReadScriptValue(context, index);
    if (value.GetKind() != WeakValue::Kind::Array || value.AsArray().size() != out.size()) {
        return false;
    }
    NumberTriple numbers{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const WeakValue& element = value.AsArray()[i];
        if (element.GetKind() != WeakValue::Kind::Number) {
            return false;
        }
        numbers[i] = element.AsNumber();
    }
    out = numbers;
    return true;
}

bool ScriptType<std::vector<std::wstring>>::Read(duk_context* context, duk_idx_t index,
                                                 std::vector<std::wstring>& out) {
    const WeakValue value = ReadScriptValue(context, index);
    if (value.GetKind() != WeakValue::Kind::Array) {
        return false;
    }
    std::vector<std::wstring> texts;
    texts.reserve(value.AsArray().size());
    for (const WeakValue& element : value.AsArray()) {
        if (element.GetKind() != WeakValue::Kind::String) {
            return false;
        }
        texts.push_back(element.AsString());
    }
    out = std::move(texts);
    return true;
}

}  // namespace TavoShell
