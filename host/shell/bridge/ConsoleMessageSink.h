#pragma once

#include <cstdio>
#include <string>

#include "ZELCommands/CommandBase.h"
#include "ZELCommandsHost/MessageSink.h"

namespace TavoShell {

// Where the commands' messages go in the shell: printed texts to standard
// output, warnings to standard error behind "Warning: ", both as UTF-8 lines.
class ConsoleMessageSink final : public ZELCommandsNamespace::IMessageSink {
  public:
    ConsoleMessageSink(std::FILE* out = stdout, std::FILE* err = stderr) : out_(out), err_(err) {}
    void PrintMessage(const std::wstring& text) override;
    void LogWarningMessage(const std::wstring& text, int level) override;

  private:
    std::FILE* out_;
    std::FILE* err_;
};

}  // namespace TavoShell
