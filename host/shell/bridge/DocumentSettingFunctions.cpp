/*
 * Lets scripts choose the save format and the undo history's limit. Argument values are checked
 * here and passed on to the core of the call; no setting is kept in this code, so each
 * setSaveOptions call replaces the whole choice. A bad value is thrown as a script error before
 * the core's setter is reached, which leaves the earlier setting in force.
 */
#include "bridge/DocumentSettingFunctions.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "FileEncoding.h"
#include "ModuleText.h"
#include "bridge/NativeErrors.h"
#include "bridge/ScriptValues.h"
#include "bridge/ShellBinding.h"
#include "engine/EngineStrings.h"

namespace TavoShell {

// How App.save writes: { text: true } writes .ply and .stl as text. Another
// key is the script's RangeError, a text that is no boolean its TypeError.
struct SaveOptions {
    // False stands for binary, so {} and { text: undefined } both go back to binary.
    bool text = false;
};

template <>
struct ScriptType<SaveOptions> {
    static constexpr const char* kTypeScript = "{ text?: boolean }";
    static constexpr const char* kPhrase = "an object of save options";
    static ReadOutcome Read(duk_context* context, duk_idx_t index, const ArgumentSite& site,
                            SaveOptions& out);
};

namespace {

using TavoHost::WidenBytes;

constexpr ReadOutcome kOtherType{ReadOutcome::Status::OtherType};

// The first own key of the object at `index` that is not `known`, or empty.
// A misspelt option would otherwise be ignored without a word.
std::wstring UnknownKey(duk_context* context, duk_idx_t index, const char* known) {
    // The enumerator stays on the stack below each key; the loop pops its key every turn and the
    // last pop removes the enumerator, so the caller's stack is unchanged.
    std::wstring unknown;
    duk_enum(context, index, DUK_ENUM_OWN_PROPERTIES_ONLY);
    // The emptiness test comes first: once a key is found, another duk_next would push a key that
    // nothing pops.
    while (unknown.empty() && duk_next(context, -1, /*get_value=*/0)) {
        if (std::string(duk_safe_to_string(context, -1)) != known) {
            unknown = ToWide(context, -1);
        }
        duk_pop(context);
    }
    duk_pop(context);
    return unknown;
}

void SetSaveOptions(const CallContext& call, SaveOptions options) {
    call.Core().SetSaveEncoding(options.text ? TavoHost::FileEncoding::Text
                                             : TavoHost::FileEncoding::Binary);
}

void SetHistoryBudget(const CallContext& call, double bytes) {
    // Every whole number up to 2^53 is exact in a script number.
    constexpr double kLargest = 9007199254740992.0;
    // NaN fails every comparison, so the negated range test refuses it along with -1. 1.5 passes
    // the range and fails the floor test. Checking first matters because casting a double that
    // size_t cannot hold is undefined.
    if (!(bytes >= 0 && bytes <= kLargest) || std::floor(bytes) != bytes) {
        throw ScriptRangeError(WidenBytes(call.CallName()) +
                               L": bytes must be a whole number from 0 to 9007199254740992");
    }
    call.Core().SetHistoryBudget(static_cast<std::size_t>(bytes));
}

}  // namespace

ReadOutcome ScriptType<SaveOptions>::Read(duk_context* context, duk_idx_t index,
                                          const ArgumentSite& site, SaveOptions& out) {
    // Arrays and functions count as objects in Duktape, and an empty array would pass as no
    // options given, so they are turned away here.
    if (!duk_is_object(context, index) || duk_is_array(context, index) ||
        duk_is_function(context, index)) {
        return kOtherType;
    }
    const std::wstring call = WidenBytes(site.callName);
    const std::wstring unknown = UnknownKey(context, index, "text");
    if (!unknown.empty()) {
        throw ScriptRangeError(call + L": unknown option \"" + unknown +
                               L"\"; the options are: text");
    }
    duk_get_prop_string(context, index, "text");
    const bool given = !duk_is_undefined(context, -1);
    if (given && !duk_is_boolean(context, -1)) {
        // The description reads the value at the top of the stack, so it is taken before the pop.
        const std::wstring got = DescribeScriptType(context, -1);
        duk_pop(context);
        throw ScriptTypeError(call + L": text must be a boolean, got " + got);
    }
    out.text = given && duk_get_boolean(context, -1);
    duk_pop(context);
    return {};
}

std::vector<ShellFunction> DocumentSettingFunctions() {
    return {
        Bind<&SetSaveOptions>(
            "Host.setSaveOptions", {"options"},
            "Sets how App.save writes: { text: true } writes .ply and .stl as text, otherwise they "
            "are binary. An option left out returns to its default."),
        Bind<&SetHistoryBudget>(
            "Host.setHistoryBudget", {"bytes"},
            "Sets how many bytes of content the undo history may keep alive; the oldest steps go "
            "first. The default is 1 GiB."),
    };
}

}  // namespace TavoShell
