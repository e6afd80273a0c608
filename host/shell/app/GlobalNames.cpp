/*
 * Completes a dotted word from the live objects of the script engine. GlobalNamesCompleting splits
 * the word at its last dot, and CollectNames, run under duk_safe_call, walks the path and gathers
 * matching keys in the shared Lookup.
 */
#include "app/GlobalNames.h"

#include <algorithm>
#include <cstring>

namespace TavoShell {
namespace {

struct Lookup {
    std::string path;    // "Host" in "Host.li"; empty for globals
    std::string prefix;  // "li"
    std::vector<std::string> names;
};

bool IsArrayIndex(const char* key) {
    return *key != '\0' &&
           std::all_of(key, key + std::strlen(key), [](char c) { return c >= '0' && c <= '9'; });
}

// Runs as a safe call: reading a property may run a getter of the script's,
// whose errors must not end the prompt.
duk_ret_t CollectNames(duk_context* context, void* data) {
    Lookup& lookup = *static_cast<Lookup*>(data);
    duk_push_global_object(context);
    std::size_t start = 0;
    // For the path "a.b" the parts are "a", then "b"; `start` becomes 4, past the size of 3, and
    // the loop ends. An empty path stays at the global object.
    while (!lookup.path.empty() && start <= lookup.path.size()) {
        std::size_t dot = lookup.path.find('.', start);
        if (dot == std::string::npos) {
            dot = lookup.path.size();
        }
        const std::string part = lookup.path.substr(start, dot - start);
        duk_get_prop_lstring(context, -1, part.data(), part.size());
        if (!duk_is_object(context, -1)) {
            // The stack may be left as it is, since duk_safe_call unwinds it.
            return 0;
        }
        duk_remove(context, -2);
        start = dot + 1;
    }
    duk_enum(context, -1, DUK_ENUM_INCLUDE_NONENUMERABLE | DUK_ENUM_OWN_PROPERTIES_ONLY);
    // With 0 as the last argument only the key is pushed, so one pop per round is enough and the
    // values are not read.
    while (duk_next(context, -1, 0)) {
        const char* key = duk_get_string(context, -1);
        if (key != nullptr && !IsArrayIndex(key) &&
            std::strncmp(key, lookup.prefix.c_str(), lookup.prefix.size()) == 0) {
            lookup.names.push_back(lookup.path.empty() ? key : lookup.path + "." + key);
        }
        duk_pop(context);
    }
    return 0;
}

}  // namespace

std::vector<std::string> GlobalNamesCompleting(duk_context* context, const std::string& word) {
    Lookup lookup;
    const std::size_t dot = word.rfind('.');
    if (dot != std::string::npos) {
        lookup.path = word.substr(0, dot);
        lookup.prefix = word.substr(dot + 1);
    } else {
        lookup.prefix = word;
    }
    if (duk_safe_call(context, &CollectNames, &lookup, 0, 1) != DUK_EXEC_SUCCESS) {
        // An error midway may leave some names behind; they are dropped.
        lookup.names.clear();
    }
    // One result was asked for, so one value is on the stack after success and error alike.
    duk_pop(context);
    return lookup.names;
}

}  // namespace TavoShell
