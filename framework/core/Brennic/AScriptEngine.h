#pragma once

#include <string>

#include "TavoCore/Export.h"

namespace Brennic {

// The application's script engine, supplied by the host.
class TAVO_API AScriptEngine {
  public:
    virtual ~AScriptEngine();
    virtual std::string GetVersion() = 0;
    // Runs `script`; `sourceName` names it in error messages. True on success.
    virtual bool RunScript(std::wstring script, std::wstring sourceName) = 0;
    // Why the last failed RunScript failed.
    virtual std::wstring GetLastErrorMessage() = 0;
};

}  // namespace Brennic
