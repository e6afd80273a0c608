#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ZELCommands/Export.h"
#include "ZELCommands/ZELStrongModule.h"

namespace ZELCommandsNamespace {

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

struct ZELStrongModule::Registrations {
    std::vector<RegisteredCommand> commands;
};

// What the host reads of a module object.
class ModuleAccess {
  public:
    static const std::string& GetName(const ZELStrongModule& module) { return module.name_; }
    static const std::wstring& GetDescription(const ZELStrongModule& module) {
        return module.description_;
    }
    static const std::string& GetNamespace(const ZELStrongModule& module) {
        return module.namespace_;
    }
    static const std::vector<RegisteredCommand>& GetCommands(const ZELStrongModule& module) {
        return module.registrations_->commands;
    }
    static StartupScriptProvider GetStartupScriptProvider(const ZELStrongModule& module) {
        return module.startupScript_;
    }
};

inline const std::string& GetName(const ZELStrongModule& module) {
    return ModuleAccess::GetName(module);
}
inline const std::wstring& GetDescription(const ZELStrongModule& module) {
    return ModuleAccess::GetDescription(module);
}
inline const std::string& GetNamespace(const ZELStrongModule& module) {
    return ModuleAccess::GetNamespace(module);
}
inline const std::vector<RegisteredCommand>& GetCommands(const ZELStrongModule& module) {
    return ModuleAccess::GetCommands(module);
}
// The registration of a command (not of an options constructor) by name.
ZEL_API const RegisteredCommand* FindCommand(const ZELStrongModule& module,
                                             const std::string& name);
ZEL_API std::wstring GetStartupScript(const ZELStrongModule& module);

// The help registry shared by all modules of the process.
ZEL_API void SetExtensionHelpString(const std::wstring& extension, const std::wstring& help);
ZEL_API void ClearExtensionHelpStrings();

}  // namespace ZELCommandsNamespace
