#pragma once

#include <stdexcept>
#include <string>

#include "duktape.h"

namespace TavoShell {

// A wrong call of a host function or command: raised as the script's
// TypeError with this text.
class ScriptTypeError : public std::runtime_error {
  public:
    explicit ScriptTypeError(const std::wstring& message);
    const std::wstring& Message() const { return message_; }

  private:
    std::wstring message_;
};

// A value out of range for a host function: the script's RangeError.
class ScriptRangeError : public std::runtime_error {
  public:
    explicit ScriptRangeError(const std::wstring& message);
    const std::wstring& Message() const { return message_; }

  private:
    std::wstring message_;
};

// Raises a script error of kind `code` (DUK_ERR_...) with `message`. The
// error names the calling script's file and line, not this program's.
[[noreturn]] void ThrowScriptError(duk_context* context, duk_errcode_t code,
                                   const std::wstring& message);

// What an exception that left a native function becomes in the script.
struct PendingScriptError {
    duk_errcode_t code = DUK_ERR_ERROR;
    std::wstring message;
};

// Call from a catch (...) handler: turns the exception in flight into the
// script error it stands for and takes over (deletes) a framework error
// object raised by pointer. Engine errors are rethrown unchanged.
PendingScriptError TranslateCurrentException();

// Runs `body`, a native function's work, and turns every exception that it
// raises into a script error. `body` returns the native function's result
// count. The script error is raised after the handler has ended, so nothing
// of the failed work is alive while the engine unwinds.
template <class Body>
duk_ret_t GuardedNative(duk_context* context, Body&& body) {
    PendingScriptError pending;
    try {
        return body();
    } catch (...) {
        pending = TranslateCurrentException();
    }
    ThrowScriptError(context, pending.code, pending.message);
}

}  // namespace TavoShell
