#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ZELCommands/ZELStrongModule.h"
#include "engine/DuktapeEngine.h"

namespace TavoShell {

// What the prompt on a terminal asks of the script engine. A program whose
// engine runs on another thread than the prompt answers these on the
// engine's thread.
class PromptEngine {
  public:
    virtual ~PromptEngine() = default;
    // Runs `code`, shows its value or its error; false when it failed or was
    // interrupted.
    virtual bool Evaluate(const std::wstring& code) = 0;
    // The completions of `word`.
    virtual std::vector<std::string> Complete(const std::string& word) = 0;
    // Whether `code` stops in the middle of a statement.
    virtual bool EndsInsideStatement(const std::wstring& code) = 0;
};

// The prompt on a terminal, until Ctrl-D: edits lines, keeps the history
// across runs and completes with the tab key; Ctrl-C interrupts the running
// evaluation or clears the line.
void RunTerminalPrompt(PromptEngine& engine);

// The prompt on a terminal for a program that runs a loop of its own: the
// loop calls ReadInput when standard input can be read, and the prompt never
// waits for a line. Ctrl-C stops a running evaluation; while a line is
// typed, the loop calls Interrupt after Ctrl-C, which drops the line.
class NonBlockingPrompt {
  public:
    explicit NonBlockingPrompt(PromptEngine& engine);
    ~NonBlockingPrompt();
    NonBlockingPrompt(const NonBlockingPrompt&) = delete;
    NonBlockingPrompt& operator=(const NonBlockingPrompt&) = delete;

    void ReadInput();
    void Interrupt();
    // After Ctrl-D.
    bool Ended() const { return ended_; }

  private:
    void Install();

    struct State;
    std::unique_ptr<State> state_;
    bool ended_ = false;
};

// The read-evaluate-print loop. An input that stops in the middle of a
// statement continues on the next line. On a terminal it edits lines, keeps
// a history across runs and completes globals, their members and registered
// extensions with the tab key; Ctrl-C interrupts the running evaluation or
// clears the line, and Ctrl-D ends the loop. On other input it reads plain
// lines without a prompt and stops at the first error.
class InteractivePrompt : public PromptEngine {
  public:
    InteractivePrompt(DuktapeEngine& engine, const ZELCommandsNamespace::ZELStrongModule& module,
                      std::vector<std::string> commandNames, bool showStack = false);

    // False when input that is not a terminal ended in an error.
    bool Run();

    // The completions of `word`, for the line editor.
    std::vector<std::string> Complete(const std::string& word) override;

    // Runs `code` as the prompt does and shows its value or its error.
    bool Evaluate(const std::wstring& code) override;
    bool EndsInsideStatement(const std::wstring& code) override;

  private:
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
