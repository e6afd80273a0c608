#pragma once

#include <string>

#include "app/ScriptHost.h"

namespace TavoViewer {

// Runs `code` on the host's engine; false when it failed, with its error on
// standard error (with the stack when `verbose`).
bool RunScriptText(TavoShell::ScriptHost& host, const std::wstring& code,
                   const std::wstring& sourceName, bool verbose);

// Opens (`open`) or imports a model file through the module's commands, as
// a script calling them would.
bool LoadModelFile(TavoShell::ScriptHost& host, const std::string& file, bool open, bool verbose);

// `text` as an ECMAScript string literal, in double quotes.
std::wstring ScriptStringLiteral(const std::wstring& text);

}  // namespace TavoViewer
