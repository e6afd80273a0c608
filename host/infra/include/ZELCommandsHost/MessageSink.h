#pragma once

#include <string>

#include "ZELCommands/Export.h"

namespace ZELCommandsNamespace {

// Where PrintMessage and LogWarningMessage of every command go. The host
// installs one; without one those calls throw std::logic_error.
class ZEL_API IMessageSink {
  public:
    virtual ~IMessageSink();
    virtual void PrintMessage(const std::wstring& text) = 0;
    virtual void LogWarningMessage(const std::wstring& text, int level) = 0;
};

// Installs `sink` (may be nullptr) and returns the one installed before.
ZEL_API IMessageSink* InstallMessageSink(IMessageSink* sink);

}  // namespace ZELCommandsNamespace
