#include "engine/ValueText.h"

#include "engine/EngineStrings.h"

namespace TavoShell {
namespace {

constexpr const char* kAncestorsKey = DUK_HIDDEN_SYMBOL("ancestors");

// Where the array at `array` holds `value` (compared as ===), or -1.
duk_int_t IndexIn(duk_context* context, duk_idx_t array, duk_idx_t value) {
    const duk_size_t length = duk_get_length(context, array);
    for (duk_size_t i = 0; i < length; ++i) {
        duk_get_prop_index(context, array, static_cast<duk_uarridx_t>(i));
        const bool same = duk_strict_equals(context, -1, value) != 0;
        duk_pop(context);
        if (same) {
            return static_cast<duk_int_t>(i);
        }
    }
    return -1;
}

void Append(duk_context* context, duk_idx_t array, duk_idx_t value) {
    duk_dup(context, value);
    duk_put_prop_index(context, array, static_cast<duk_uarridx_t>(duk_get_length(context, array)));
}

// The replacer of JSON.stringify(value, replacer), called as
// holder[key] is written. It keeps the objects from the value down to the
// holder, `ancestors`: the holder's siblings' ones were left behind, so it
// is cut back to the holder (or the holder is added: the first call
// below it); a value among them refers back to one that contains it.
duk_ret_t ReplaceCycles(duk_context* context) {
    const duk_idx_t value = 1;
    duk_push_this(context);
    const duk_idx_t holder = duk_get_top_index(context);
    duk_push_current_function(context);
    duk_get_prop_string(context, -1, kAncestorsKey);
    const duk_idx_t ancestors = duk_get_top_index(context);
    if (duk_get_length(context, ancestors) == 0) {
        Append(context, ancestors, value);
        duk_dup(context, value);
        return 1;
    }
    const duk_int_t at = IndexIn(context, ancestors, holder);
    if (at >= 0) {
        duk_push_uint(context, static_cast<duk_uint_t>(at + 1));
        duk_put_prop_string(context, ancestors, "length");
    } else {
        Append(context, ancestors, holder);
    }
    if (duk_is_object(context, value) && IndexIn(context, ancestors, value) >= 0) {
        duk_push_string(context, "[Circular]");
    } else {
        duk_dup(context, value);
    }
    return 1;
}

// JSON.stringify(value, ReplaceCycles) of the value at `index`, on top.
void PushJsonWithoutCycles(duk_context* context, duk_idx_t index) {
    duk_get_global_string(context, "JSON");
    duk_get_prop_string(context, -1, "stringify");
    duk_dup(context, index);
    duk_push_c_function(context, &ReplaceCycles, 2);
    duk_push_array(context);
    duk_put_prop_string(context, -2, kAncestorsKey);
    duk_call(context, 2);
    duk_remove(context, -2);
}

}  // namespace

std::wstring ValueText(duk_context* context, duk_idx_t index) {
    index = duk_normalize_index(context, index);
    if (!duk_is_object(context, index) || duk_is_function(context, index) ||
        duk_is_error(context, index)) {
        return ToWide(context, index);
    }
    // The engine's own encoder is the quick way for the usual value; only a
    // value it refuses (a cycle) takes the longer one, which reports what
    // else went wrong.
    duk_dup(context, index);
    const auto encode = [](duk_context* c, void*) -> duk_ret_t {
        duk_json_encode(c, -1);
        return 1;
    };
    if (duk_safe_call(context, encode, nullptr, 1, 1) != DUK_EXEC_SUCCESS) {
        duk_pop(context);
        PushJsonWithoutCycles(context, index);
    }
    std::wstring text = ToWide(context, -1);
    duk_pop(context);
    return text;
}

}  // namespace TavoShell
