#include "bridge/DocumentSettingFunctions.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "FileEncoding.h"
#include "TextConversion.h"
#include "bridge/ScriptValues.h"
#include "engine/EngineStrings.h"

namespace TavoShell {
namespace {

using Tavo::AppScriptCommands::WidenBytes;

// The first own key of the object at `index` that is not `known`, or empty.
// A misspelt option would otherwise be ignored without a word.
std::wstring UnknownKey(duk_context* context, duk_idx_t index, const char* known) {
    std::wstring unknown;
    duk_enum(context, index, DUK_ENUM_OWN_PROPERTIES_ONLY);
    while (unknown.empty() && duk_next(context, -1, /*get_value=*/0)) {
        if (std::string(duk_safe_to_string(context, -1)) != known) {
            unknown = ToWide(context, -1);
        }
        duk_pop(context);
    }
    duk_pop(context);
    return unknown;
}

}  // namespace

duk_ret_t SetSaveOptions(const Arguments& arguments) {
    duk_context* context = arguments.Context();
    const std::wstring call = WidenBytes(arguments.CallName());
    const char* expected = "an object of save options";
    if (!arguments.IsGiven(0)) {
        throw arguments.Missing(0, expected);
    }
    if (!duk_is_object(context, 0) || duk_is_array(context, 0) || duk_is_function(context, 0)) {
        throw arguments.TypeMismatch(0, expected);
    }
    const std::wstring unknown = UnknownKey(context, 0, "text");
    if (!unknown.empty()) {
        throw ScriptRangeError(call + L": unknown option \"" + unknown +
                               L"\"; the options are: text");
    }
    duk_get_prop_string(context, 0, "text");
    const bool given = !duk_is_undefined(context, -1);
    if (given && !duk_is_boolean(context, -1)) {
        const std::wstring got = DescribeScriptType(context, -1);
        duk_pop(context);
        throw ScriptTypeError(call + L": text must be a boolean, got " + got);
    }
    const bool text = given && duk_get_boolean(context, -1);
    duk_pop(context);
    arguments.Core().SetSaveEncoding(text ? TavoHost::FileEncoding::Text
                                          : TavoHost::FileEncoding::Binary);
    return 0;
}

duk_ret_t SetHistoryBudget(const Arguments& arguments) {
    const double bytes = arguments.Required<double>(0);
    // Every whole number up to 2^53 is exact in a script number.
    constexpr double kLargest = 9007199254740992.0;
    if (!(bytes >= 0 && bytes <= kLargest) || std::floor(bytes) != bytes) {
        throw ScriptRangeError(WidenBytes(arguments.CallName()) +
                               L": bytes must be a whole number from 0 to 9007199254740992");
    }
    arguments.Core().SetHistoryBudget(static_cast<std::size_t>(bytes));
    return 0;
}

}  // namespace TavoShell
