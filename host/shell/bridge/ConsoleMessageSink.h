#pragma once

#include <cstdio>
#include <string>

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
    void PrintMessage(const std::wstring& text) override;
    void LogWarningMessage(const std::wstring& text, int level) override;

    void SetQuiet(bool quiet) { quiet_ = quiet; }
    // The file that the running command is about; empty for none.
    void SetSubject(const std::wstring& file) { subject_ = file; }

  private:
    std::FILE* out_;
    std::FILE* err_;
    bool quiet_ = false;
    std::wstring subject_;
};

}  // namespace TavoShell
