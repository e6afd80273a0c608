#pragma once

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "ZELCommands/CommandBase.h"
#include "ZELCommandsHost/MessageSink.h"

namespace TavoShell {

// Where the commands' messages go in the shell: printed texts (the
// commands' confirmations) to standard output unless quiet, warnings to
// standard error, one line each: "Warning: FILE: text" while a command on a
// file runs, "Warning: text" otherwise. All as UTF-8.
class ConsoleMessageSink final : public ZELCommandsNamespace::IMessageSink {
  public:
    ConsoleMessageSink(std::FILE* out = stdout, std::FILE* err = stderr) : out_(out), err_(err) {}
    ~ConsoleMessageSink() override;
    ConsoleMessageSink(const ConsoleMessageSink&) = delete;
    ConsoleMessageSink& operator=(const ConsoleMessageSink&) = delete;
    void PrintMessage(const std::wstring& text) override;
    void LogWarningMessage(const std::wstring& text, int level) override;

    void SetQuiet(bool quiet) { quiet_ = quiet; }
    // The file that the running command is about; empty for none.
    // Prints the warnings held for the previous one.
    void SetSubject(const std::wstring& file);

  private:
    struct HeldWarning {
        std::wstring line;
        std::size_t count;
    };
    void PrintHeldWarnings();
    void Report(std::wstring line);

    std::FILE* out_;
    std::FILE* err_;
    bool quiet_ = false;
    std::wstring subject_;
    std::vector<HeldWarning> held_;                            // in the order they first came
    std::unordered_map<std::wstring, std::size_t> heldIndex_;  // line -> its place in held_
};

}  // namespace TavoShell
