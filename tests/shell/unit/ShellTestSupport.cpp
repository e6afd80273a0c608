/*
 * Runs a script and folds success and failure into one string, so tests compare a single value.
 */
#include "ShellTestSupport.h"

namespace TavoShellTest {

std::wstring Eval(TavoShell::DuktapeEngine& engine, const std::wstring& code) {
    std::wstring display;
    if (!engine.Evaluate(code, L"test.js", display)) {
        return L"error: " + engine.GetLastErrorMessage();
    }
    return display;
}

}  // namespace TavoShellTest
