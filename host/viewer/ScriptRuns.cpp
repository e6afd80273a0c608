/*
 * Runs script text on the host's engine and reports an uncaught error on standard error. Loading a
 * model takes the same path: the file name becomes a string literal inside a call to the module's
 * open or import command.
 */
#include "ScriptRuns.h"

#include <cstdio>
#include <cwchar>

#include "TextEncoding.h"
#include "app/UncaughtError.h"
#include "bridge/WriteLine.h"

namespace TavoViewer {

bool RunScriptText(TavoShell::ScriptHost& host, const std::wstring& code,
                   const std::wstring& sourceName, bool verbose) {
    TavoShell::DuktapeEngine& engine = host.Engine();
    if (engine.RunScript(code, sourceName)) {
        return true;
    }
    TavoShell::WriteLine(stderr,
                         TavoShell::UncaughtErrorReport(engine.GetLastErrorMessage(),
                                                        engine.GetLastErrorStack(), verbose));
    return false;
}

bool LoadModelFile(TavoShell::ScriptHost& host, const std::string& file, bool open, bool verbose) {
    const std::wstring name = TavoCore::Utf8ToUtf16(file);
    // The name is quoted as a literal, so a quote or backslash in it stays part of the name. It
    // also serves as the source name of the run.
    const std::wstring call = TavoCore::Utf8ToUtf16(host.Namespace()) +
                              (open ? L".open(" : L".import(") + ScriptStringLiteral(name) + L")";
    return RunScriptText(host, call, name, verbose);
}

std::wstring ScriptStringLiteral(const std::wstring& text) {
    std::wstring literal = L"\"";
    for (const wchar_t unit : text) {
        if (unit == L'"' || unit == L'\\') {
            literal += L'\\';
            literal += unit;
        } else if (unit < 0x20 || unit == 0x2028 || unit == 0x2029) {
            wchar_t escape[8];
            std::swprintf(escape, 8, L"\\u%04x", static_cast<unsigned>(unit));
            literal += escape;
        } else {
            literal += unit;
        }
    }
    return literal + L"\"";
}

}  // namespace TavoViewer
