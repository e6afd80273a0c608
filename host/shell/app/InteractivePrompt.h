#pragma once

#include <string>
#include <vector>

#include "ZELCommands/ZELStrongModule.h"
#include "engine/DuktapeEngine.h"

namespace TavoShell {

// The read-evaluate-print loop. An input that stops in the middle of a
// statement continues on the next line. On a terminal it edits lines, keeps
// a history across runs and completes globals, their members and registered
// extensions with the tab key; Ctrl-C interrupts the running evaluation or
// clears the line, and Ctrl-D ends the loop. On other input it reads plain
// lines without a prompt and stops at the first error.
class InteractivePrompt {
  public:
    InteractivePrompt(DuktapeEngine& engine, const ZELCommandsNamespace::ZELStrongModule& module,
                      std::vector<std::string> commandNames, bool showStack = false);

    // False when input that is not a terminal ended in an error.
    bool Run();

    // The completions of `word`, for the line editor.
    std::vector<std::string> Complete(const std::string& word) const;

  private:
    bool Evaluate(const std::wstring& code);
    void RunOnTerminal();
    bool RunOnStream();

    DuktapeEngine& engine_;
    const ZELCommandsNamespace::ZELStrongModule& module_;
    std::vector<std::string> commandNames_;
    bool showStack_;
};

// Where the prompt keeps its history: $XDG_STATE_HOME/tavo-shell/history,
// with ~/.local/state in place of an unset or empty XDG_STATE_HOME. Empty
// when neither variable helps.
std::string HistoryFilePath();

}  // namespace TavoShell
