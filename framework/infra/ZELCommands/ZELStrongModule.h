#pragma once

#include <memory>
#include <string>

#include "ZELCommands/CommandBase.h"
#include "ZELCommands/Export.h"
#include "ZELCommands/StrongTypes.h"

namespace ZELCommandsNamespace {

class ModuleAccess;
class ZELStrongModule;

using CommandFactory = std::shared_ptr<CommandBase> (*)();
using RegistrationRoutine = void (*)(ZELStrongModule&);
using StartupScriptProvider = std::wstring (*)();

// The object a command module hands to the host: its identity, its
// registrations and its start-up script.
class ZEL_API ZELStrongModule {
  public:
    ZELStrongModule(const std::string& name, const std::wstring& description,
                    const std::string& scriptNamespace, RegistrationRoutine registration,
                    StartupScriptProvider startupScript);
    ZELStrongModule(const ZELStrongModule&) = delete;
    ZELStrongModule& operator=(const ZELStrongModule&) = delete;
    virtual ~ZELStrongModule();

    // Runs the registration routine; later calls do nothing.
    void Initialize();
    // Records a prototype's declaration together with its factory.
    void Register(const CommandBase& prototype, CommandFactory factory);

    // The help text registered for an extension; empty without one.
    static std::wstring FindExtensionHelpString(const std::wstring& extension);

  private:
    friend class ModuleAccess;
    struct Registrations;

    std::string name_;
    std::wstring description_;
    std::string namespace_;
    RegistrationRoutine registration_;
    StartupScriptProvider startupScript_;
    bool initialized_ = false;
    std::unique_ptr<Registrations> registrations_;
};

}  // namespace ZELCommandsNamespace
