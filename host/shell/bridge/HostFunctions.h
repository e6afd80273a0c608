#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ViewSettings.h"
#include "bridge/ArgumentTypes.h"
#include "bridge/CallContext.h"

namespace TavoShell {

// The view settings as a script reads them: an object of colours, alphas,
// the two backgrounds and the count of renders.
template <>
struct ScriptType<TavoHost::ViewSettings> {
    static constexpr const char* kTypeScript = "any";
    static void Push(duk_context* context, const TavoHost::ViewSettings& settings);
};

// The bodies of the functions that the host itself gives scripts outside
// the module's namespace; their rows are in ShellFunctionTable.cpp.

// Writes the arguments as String(value) shows each, joined by a blank, and a
// newline (print and console.log; console.error).
void WriteToStandardOutput(const CallContext& call, RestArguments values);
void WriteToStandardError(const CallContext& call, RestArguments values);
// Flushes the output and ends the process with the status given.
[[noreturn]] void Exit(const CallContext& call, std::optional<double> status);
// The value of Host.args: the words after the script on the command line.
std::vector<std::wstring> GetScriptArguments(const CallContext& call);
void PressKey(const CallContext& call, std::wstring combination);
void FireRay(const CallContext& call, NumberTriple origin, NumberTriple direction, double t);
TavoHost::ViewSettings GetViewSettings(const CallContext& call);
std::wstring GetProgramFolder(const CallContext& call);
std::wstring MakeTemporaryFolder(const CallContext& call);

}  // namespace TavoShell
