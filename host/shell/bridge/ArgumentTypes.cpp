/*
 * Converts script values to C++ types and some of them back, one ScriptType specialization per
 * type. The scalar readers check the value's type first and do not coerce, while the triple and
 * the arrays are left to shared readers. A refusal is returned as an outcome and not thrown, so
 * that the caller, who knows the argument's name and position, can report it.
 */
#include "bridge/ArgumentTypes.h"

#include "ModuleText.h"
#include "bridge/NativeErrors.h"
#include "bridge/PushTextArray.h"
#include "engine/EngineStrings.h"

namespace TavoShell {

namespace {

constexpr ReadOutcome kOtherType{ReadOutcome::Status::OtherType};

}  // namespace

ReadOutcome ScriptType<double>::Read(duk_context* context, duk_idx_t index, double& out) {
    // The string "5" is refused and not converted, but NaN and the infinities are numbers to the
    // engine and pass. On refusal out keeps its old value.
    if (!duk_is_number(context, index)) {
        return kOtherType;
    }
    out = duk_get_number(context, index);
    return {};
}

ReadOutcome ScriptType<bool>::Read(duk_context* context, duk_idx_t index, bool& out) {
    // Only true and false pass; 0, an empty string or null are not read as false.
    if (!duk_is_boolean(context, index)) {
        return kOtherType;
    }
    out = duk_get_boolean(context, index) != 0;
    return {};
}

ReadOutcome ScriptType<std::wstring>::Read(duk_context* context, duk_idx_t index,
                                           std::wstring& out) {
    if (!duk_is_string(context, index)) {
        return kOtherType;
    }
    out = ToWide(context, index);
    return {};
}

void ScriptType<std::wstring>::Push(duk_context* context, const std::wstring& value) {
    PushWide(context, value);
}

ReadOutcome ScriptType<NumberTriple>::Read(duk_context* context, duk_idx_t index,
                                           NumberTriple& out) {
    // The shared reader's outcome is passed on unchanged, so whatever element count and limit it
    // reports reach the error message.
    return ReadNumberTriple(context, index, out);
}

ReadOutcome ScriptType<std::vector<std::wstring>>::Read(duk_context* context, duk_idx_t index,
                                                        std::vector<std::wstring>& out) {
    return ReadStringArray(context, index, out);
}

void ScriptType<std::vector<std::wstring>>::Push(duk_context* context,
                                                 const std::vector<std::wstring>& value) {
    PushTextArray(context, value);
}

ReadOutcome ScriptType<std::vector<double>>::Read(duk_context* context, duk_idx_t index,
                                                  std::vector<double>& out) {
    return ReadNumberArray(context, index, out);
}

// Both bounds are inclusive and the caller has already made the check. For call "f", name "x" and
// bounds 0 and 10 the text is "f: x must be an integer from 0 to 10".
void ThrowIntegerOutOfRange(const ArgumentSite& site, int lowest, int highest) {
    throw ScriptRangeError(TavoHost::WidenBytes(site.callName) + L": " +
                           TavoHost::WidenBytes(site.name) + L" must be an integer from " +
                           std::to_wstring(lowest) + L" to " + std::to_wstring(highest));
}

}  // namespace TavoShell
