#pragma once

#include <string>
#include <vector>

#include "ZELCommands/ZELStrongModule.h"
#include "engine/DuktapeEngine.h"

namespace TavoShell {

// The read-evaluate-print loop. On a terminal it edits lines, keeps a history
// and completes App.* commands and registered extensions with the tab key;
// on other input it reads plain lines without a prompt. Errors are shown and
// the loop goes on; it ends at the end of input.
class InteractivePrompt {
  public:
    InteractivePrompt(DuktapeEngine& engine, const ZELCommandsNamespace::ZELStrongModule& module,
                      std::vector<std::string> commandNames);
    void Run();

    // The completions of `word`, for the line editor.
    std::vector<std::string> Complete(const std::string& word) const;

  private:
    void EvaluateLine(const std::string& line);
    void RunOnTerminal();
    void RunOnStream();

    DuktapeEngine& engine_;
    const ZELCommandsNamespace::ZELStrongModule& module_;
    std::vector<std::string> commandNames_;
};

}  // namespace TavoShell
