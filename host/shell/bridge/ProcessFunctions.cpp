/*
 * Gives scripts their output functions, the command line's words and a way to end the process. The
 * three printing functions differ only in the stream and in how a value becomes text; Joined does
 * the rest for them and takes that conversion as a function pointer.
 */
#include "bridge/ProcessFunctions.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "bridge/ShellBinding.h"
#include "bridge/WriteLine.h"
#include "engine/EngineStrings.h"
#include "engine/ValueText.h"

namespace TavoShell {
namespace {

// The arguments joined by a blank, each as String(value) shows it or, for
// console's functions, as the prompt shows a value: objects as JSON.
std::wstring Joined(const CallContext& call, const RestArguments& values,
                    std::wstring (*text)(duk_context*, duk_idx_t)) {
    // First() and End() bound positions on the engine's stack, so the arguments are read in place;
    // without any, the line stays empty.
    std::wstring line;
    for (duk_idx_t i = values.First(); i < values.End(); ++i) {
        if (i > values.First()) {
            line += L' ';
        }
        line += text(call.Engine(), i);
    }
    return line;
}

void Print(const CallContext& call, RestArguments values) {
    WriteLine(stdout, Joined(call, values, &ToWide));
}

void ConsoleLog(const CallContext& call, RestArguments values) {
    WriteLine(stdout, Joined(call, values, &ValueText));
}

void ConsoleError(const CallContext& call, RestArguments values) {
    WriteLine(stderr, Joined(call, values, &ValueText));
}

std::vector<std::wstring> GetScriptArguments(const CallContext& call) {
    return call.ScriptArguments();
}

// Flushes the output and ends the process with the status given.
[[noreturn]] void Exit(const CallContext&, std::optional<double> status) {
    const double code = status.value_or(0);
    // NaN fails the comparisons and is refused by the negated range test. The range has to be
    // tested first, since converting a double that does not fit an int is undefined; after that
    // 1.5 is refused because it converts to 1.
    if (!(code >= 0 && code <= 255) || code != static_cast<int>(code)) {
        throw ScriptRangeError(L"Host.exit: the status must be an integer from 0 to 255");
    }
    std::fflush(nullptr);
    // std::exit runs the exit handlers but does not unwind the stack, so destructors of the
    // callers' local objects do not run.
    std::exit(static_cast<int>(code));
}

}  // namespace

std::vector<ShellFunction> ProcessFunctions() {
    return {
        Bind<&Print>("print", {"values"},
                     "Writes its arguments, joined by a blank, and a newline to standard output."),
        Bind<&ConsoleLog>("console.log", {"values"},
                          "Writes its arguments, joined by a blank, and a newline to standard "
                          "output; arrays and objects as JSON, as the prompt shows them."),
        Bind<&ConsoleError>("console.error", {"values"},
                            "Writes its arguments, joined by a blank, and a newline to standard "
                            "error; arrays and objects as JSON, as the prompt shows them."),
        BindValue<&GetScriptArguments>(
            "Host.args", "The words after the script on the command line, or after \"--\"."),
        Bind<&Exit>("Host.exit", {"status"},
                    "Flushes the output and ends the shell with the status, 0 to 255 (default 0)."),
    };
}

}  // namespace TavoShell
