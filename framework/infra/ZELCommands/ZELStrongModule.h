#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZELCommands/CommandBase.h"
#include "ZELCommands/Export.h"
#include "ZELCommands/StrongTypes.h"

namespace ZELCommandsNamespace {

class ZELStrongModule;

using CommandFactory = std::shared_ptr<CommandBase> (*)();
using RegistrationRoutine = void (*)(ZELStrongModule&);
using StartupScriptProvider = std::wstring (*)();

// What the module object keeps of one declared property.
struct ZEL_API PropertyInfo {
    std::string name;
    std::wstring description;
    std::wstring detailedDescription;
    PropertyBase::InOutType direction;
    PropertyBase::ArgRequirement requirement;
    const StrongTypeBase* type;  // a singleton; never null
};

// What the module object keeps of one registration, copied from the prototype.
struct ZEL_API RegisteredCommand {
    std::string name;
    std::wstring description;
    std::vector<PropertyInfo> properties;  // input properties in declaration order
    std::optional<PropertyInfo> returnValue;
    std::vector<std::string> arguments;
    bool isConstructor;
    CommandFactory factory;
};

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

    const std::string& GetName() const { return name_; }
    const std::wstring& GetDescription() const { return description_; }
    const std::string& GetNamespace() const { return namespace_; }
    const std::vector<RegisteredCommand>& GetCommands() const { return commands_; }
    // The registration of a command (not of an options constructor) by name.
    const RegisteredCommand* FindCommand(const std::string& name) const;
    std::wstring GetStartupScript() const;

    // The help registry shared by all modules of the process.
    static std::wstring FindExtensionHelpString(const std::wstring& extension);
    static void SetExtensionHelpString(const std::wstring& extension, const std::wstring& help);
    static void ClearExtensionHelpStrings();

private:
    std::string name_;
    std::wstring description_;
    std::string namespace_;
    RegistrationRoutine registration_;
    StartupScriptProvider startupScript_;
    bool initialized_ = false;
    std::vector<RegisteredCommand> commands_;
};

}  // namespace ZELCommandsNamespace
