#pragma once

#include <array>
#include <string>
#include <vector>

#include "bridge/ScriptArrays.h"
#include "duktape.h"

namespace TavoShell {

// Three numbers given as one array argument, such as a point or a direction.
using NumberTriple = std::array<double, 3>;

// How the shell's own functions read one value type from the script. Each
// converter has the parameter's TypeScript type, the phrase its messages
// use for it, and a Read that checks the value's type, and an array's
// length, before it reads anything, and fills `out` only when it answers
// Read. Read raises only the time limit's error and the script's own errors
// (from an element's getter).
template <class T>
struct ScriptType;

template <>
struct ScriptType<double> {
    static constexpr const char* kTypeScript = "number";
    static constexpr const char* kPhrase = "a number";
    static ReadOutcome Read(duk_context* context, duk_idx_t index, double& out);
};

template <>
struct ScriptType<bool> {
    static constexpr const char* kTypeScript = "boolean";
    static constexpr const char* kPhrase = "a boolean";
    static ReadOutcome Read(duk_context* context, duk_idx_t index, bool& out);
};

template <>
struct ScriptType<std::wstring> {
    static constexpr const char* kTypeScript = "string";
    static constexpr const char* kPhrase = "a string";
    static ReadOutcome Read(duk_context* context, duk_idx_t index, std::wstring& out);
};

template <>
struct ScriptType<NumberTriple> {
    static constexpr const char* kTypeScript = "number[]";
    static constexpr const char* kPhrase = "an array of 3 numbers";
    static ReadOutcome Read(duk_context* context, duk_idx_t index, NumberTriple& out);
};

template <>
struct ScriptType<std::vector<std::wstring>> {
    static constexpr const char* kTypeScript = "string[]";
    static constexpr const char* kPhrase = "an array of strings";
    static ReadOutcome Read(duk_context* context, duk_idx_t index, std::vector<std::wstring>& out);
};

template <>
struct ScriptType<std::vector<double>> {
    static constexpr const char* kTypeScript = "number[]";
    static constexpr const char* kPhrase = "an array of numbers";
    static ReadOutcome Read(duk_context* context, duk_idx_t index, std::vector<double>& out);
};

}  // namespace TavoShell
