#include "bridge/ProcessFunctions.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "bridge/ShellBinding.h"
#include "bridge/WriteLine.h"
#include "engine/EngineStrings.h"

namespace TavoShell {
namespace {

// The arguments as String(value) shows each, joined by a blank.
std::wstring Joined(const CallContext& call, const RestArguments& values) {
    std::wstring line;
    for (duk_idx_t i = values.First(); i < values.End(); ++i) {
        if (i > values.First()) {
            line += L' ';
        }
        line += ToWide(call.Engine(), i);
    }
    return line;
}

void WriteToStandardOutput(const CallContext& call, RestArguments values) {
    WriteLine(stdout, Joined(call, values));
}

void WriteToStandardError(const CallContext& call, RestArguments values) {
    WriteLine(stderr, Joined(call, values));
}

std::vector<std::wstring> GetScriptArguments(const CallContext& call) {
    return call.ScriptArguments();
}

// Flushes the output and ends the process with the status given.
[[noreturn]] void Exit(const CallContext&, std::optional<double> status) {
    const double code = status.value_or(0);
    if (!(code >= 0 && code <= 255) || code != static_cast<int>(code)) {
        throw ScriptRangeError(L"Host.exit: the status must be an integer from 0 to 255");
    }
    std::fflush(nullptr);
    std::exit(static_cast<int>(code));
}

}  // namespace

std::vector<ShellFunction> ProcessFunctions() {
    return {
        Bind<&WriteToStandardOutput>(
            "print", {"values"},
            "Writes its arguments, joined by a blank, and a newline to standard output."),
        Bind<&WriteToStandardOutput>(
            "console.log", {"values"},
            "Writes its arguments, joined by a blank, and a newline to standard output."),
        Bind<&WriteToStandardError>(
            "console.error", {"values"},
            "Writes its arguments, joined by a blank, and a newline to standard error."),
        BindValue<&GetScriptArguments>(
            "Host.args", "The words after the script on the command line, or after \"--\"."),
        Bind<&Exit>("Host.exit", {"status"},
                    "Flushes the output and ends the shell with the status, 0 to 255 (default 0)."),
    };
}

}  // namespace TavoShell
