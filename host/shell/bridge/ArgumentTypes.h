#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "bridge/ScriptArrays.h"
#include "duktape.h"

namespace TavoShell {

// Three numbers given as one array argument, such as a point or a direction.
using NumberTriple = std::array<double, 3>;

// Where an argument sits in a call, for the texts of the errors that a
// converter raises itself.
struct ArgumentSite {
    const std::string& callName;  // "Host.fireRay"
    std::size_t position;         // from 1
    const std::string& name;      // "origin"
};

// How the shell reads one value type from a script and gives one back. A
// converter has the TypeScript type of the value, the phrase that messages
// use for it, and a Read that checks the value's type, and an array's length,
// before it reads anything, and fills `out` only when it answers Read. Read
// raises only the time limit's error and the script's own errors (from an
// element's getter); a converter whose Read also takes the ArgumentSite may
// refuse a value of the right type with an error of its own (a number out of
// range). A type that a function gives back has a Push.
template <class T>
struct ScriptType;

template <>
struct ScriptType<double> {
    static constexpr const char* kTypeScript = "number";
    static constexpr const char* kPhrase = "a number";
    static ReadOutcome Read(duk_context* context, duk_idx_t index, double& out);
    static void Push(duk_context* context, double value) { duk_push_number(context, value); }
};

template <>
struct ScriptType<bool> {
    static constexpr const char* kTypeScript = "boolean";
    static constexpr const char* kPhrase = "a boolean";
    static ReadOutcome Read(duk_context* context, duk_idx_t index, bool& out);
    static void Push(duk_context* context, bool value) { duk_push_boolean(context, value); }
};

template <>
struct ScriptType<std::wstring> {
    static constexpr const char* kTypeScript = "string";
    static constexpr const char* kPhrase = "a string";
    static ReadOutcome Read(duk_context* context, duk_idx_t index, std::wstring& out);
    static void Push(duk_context* context, const std::wstring& value);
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
    static void Push(duk_context* context, const std::vector<std::wstring>& value);
};

template <>
struct ScriptType<std::vector<double>> {
    static constexpr const char* kTypeScript = "number[]";
    static constexpr const char* kPhrase = "an array of numbers";
    static ReadOutcome Read(duk_context* context, duk_idx_t index, std::vector<double>& out);
};

// A whole number from Lowest to Highest given as a script number, such as a
// colour channel or a pixel coordinate. Another number is the script's
// RangeError: "App.Color.RGB: red must be an integer from 0 to 255".
template <int Lowest, int Highest>
struct IntegerFrom {
    int value = Lowest;
};

// Raises the RangeError of an IntegerFrom.
[[noreturn]] void ThrowIntegerOutOfRange(const ArgumentSite& site, int lowest, int highest);

template <int Lowest, int Highest>
struct ScriptType<IntegerFrom<Lowest, Highest>> {
    static constexpr const char* kTypeScript = "number";
    static constexpr const char* kPhrase = "a number";
    static ReadOutcome Read(duk_context* context, duk_idx_t index, const ArgumentSite& site,
                            IntegerFrom<Lowest, Highest>& out) {
        double number = 0;
        const ReadOutcome outcome = ScriptType<double>::Read(context, index, number);
        if (!outcome) {
            return outcome;
        }
        if (!(number >= Lowest && number <= Highest) || static_cast<int>(number) != number) {
            ThrowIntegerOutOfRange(site, Lowest, Highest);
        }
        out.value = static_cast<int>(number);
        return outcome;
    }
};

// The last parameter of a function that takes any number of arguments of any
// type ("...values"); the function reads them itself.
class RestArguments {
  public:
    RestArguments(duk_context* context, duk_idx_t first) : context_(context), first_(first) {}
    duk_idx_t First() const { return first_; }
    duk_idx_t End() const { return duk_get_top(context_); }

  private:
    duk_context* context_;
    duk_idx_t first_;
};

}  // namespace TavoShell
