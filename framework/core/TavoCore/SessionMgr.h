#pragma once

#include <string>
#include <vector>

#include "Brennic/AScriptEngine.h"
#include "TavoCore/Export.h"
#include "TavoCore/Session.h"

namespace TavoCore {

class TAVO_API Application {
  public:
    virtual ~Application();
    // Asks the application to end.
    virtual void Quit() = 0;
};

class TAVO_API Shell {
  public:
    virtual ~Shell();
    virtual Brennic::AScriptEngine* GetScriptEngine() const = 0;
};

// The process-wide session manager.
class TAVO_API SessionMgr {
  public:
    virtual ~SessionMgr();

    // The installed session manager; std::logic_error when none is installed.
    static SessionMgr& Instance();

    virtual ASession* GetActiveSession() = 0;
    virtual Shell* GetShell() = 0;
    virtual Application* GetApplication() = 0;
    // Registers a script extension; true when registered.
    virtual bool AddExtensionInfo(std::vector<std::wstring> nameParts,
                                  std::vector<std::wstring> arguments,
                                  const std::wstring& description) = 0;
    // Appends the extensions matching `keyword`; false when nothing matches.
    virtual bool FindExtensions(const std::wstring& keyword,
                                std::vector<std::wstring>& matches) = 0;
};

}  // namespace TavoCore
