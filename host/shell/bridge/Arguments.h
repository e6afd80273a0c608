#pragma once

#include <string>
#include <vector>

#include "bridge/ArgumentMessages.h"
#include "bridge/ArgumentTypes.h"
#include "bridge/CoreAccess.h"
#include "bridge/NativeErrors.h"
#include "bridge/ShellFunction.h"
#include "duktape.h"

namespace TavoShell {

// Raises the error for an argument that a reader did not read (`outcome` is
// not Read): a ScriptTypeError naming `expected` and the value's type, or a
// ScriptRangeError naming the limit that an array passed.
[[noreturn]] void ThrowUnreadArgument(duk_context* context, duk_idx_t index,
                                      const ReadOutcome& outcome, const std::string& callName,
                                      std::size_t position, const std::string& name,
                                      const std::string& expected);

// What the shell's functions are handed beside their arguments.
struct ShellServices {
    CoreAccess* core = nullptr;
    std::string programFolder;
    std::vector<std::wstring> scriptArguments;  // Host.args
};

// The arguments of one call of a shell function, read by position (from 0)
// against the function's declared parameters. A value that is missing or of
// another type raises ScriptTypeError with the shared texts of
// ArgumentMessages.
class Arguments {
  public:
    Arguments(duk_context* context, const ShellFunction& function, const ShellServices& services)
        : context_(context), function_(function), services_(services) {}

    template <class T>
    T Required(duk_idx_t index) const {
        CheckDeclared(index, ScriptType<T>::kTypeScript);
        if (!IsGiven(index)) {
            throw Missing(index, ScriptType<T>::kPhrase);
        }
        T value{};
        const ReadOutcome outcome = ScriptType<T>::Read(context_, index, value);
        if (!outcome) {
            ThrowUnreadArgument(context_, index, outcome, function_.dottedName, Position(index),
                                NameAt(index), ScriptType<T>::kPhrase);
        }
        return value;
    }

    // `fallback` when the argument is left out or undefined.
    template <class T>
    T Optional(duk_idx_t index, T fallback) const {
        CheckDeclared(index, ScriptType<T>::kTypeScript);
        return IsGiven(index) ? Required<T>(index) : fallback;
    }

    // False for an argument left out or given as undefined.
    bool IsGiven(duk_idx_t index) const;

    // The errors for the argument at `index`, which is missing or not
    // `expected`; for values that no converter reads, such as colours.
    ScriptTypeError Missing(duk_idx_t index, const std::string& expected) const;
    ScriptTypeError TypeMismatch(duk_idx_t index, const std::string& expected) const;

    duk_idx_t Count() const { return duk_get_top(context_); }
    duk_context* Context() const { return context_; }
    const std::string& CallName() const { return function_.dottedName; }
    CoreAccess& Core() const { return *services_.core; }
    const std::string& ProgramFolder() const { return services_.programFolder; }
    const std::vector<std::wstring>& ScriptArguments() const { return services_.scriptArguments; }

  private:
    std::size_t Position(duk_idx_t index) const { return static_cast<std::size_t>(index) + 1; }
    const ShellParameter* ParameterAt(duk_idx_t index) const;
    const std::string& NameAt(duk_idx_t index) const;
    // A body that reads another type than its row declares is a fault of
    // the shell, not of the script.
    void CheckDeclared(duk_idx_t index, const char* typeScriptType) const;

    duk_context* context_;
    const ShellFunction& function_;
    const ShellServices& services_;
};

}  // namespace TavoShell
