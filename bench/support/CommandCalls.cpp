/*
 * Looks up registered commands and runs them with script values as arguments. RequireCommand finds
 * the registration and CallCommand carries one call from the factory to the result; a missing
 * command or an argument that does not convert ends in std::runtime_error, so a benchmark cannot
 * go on timing a call that did not happen.
 */
#include "CommandCalls.h"
#include "ZELCommandsHost/CommandAccess.h"
#include "ZELCommandsHost/ModuleAccess.h"

#include <memory>
#include <stdexcept>

namespace TavoBench {

using ZELCommandsNamespace::PropertyBase;
using ZELCommandsNamespace::WeakValue;

std::size_t CallCommand(const ZELCommandsNamespace::RegisteredCommand& command,
                        const std::vector<WeakValue>& arguments) {
    const std::shared_ptr<ZELCommandsNamespace::CommandBase> object = command.factory();
    const ZELCommandsNamespace::ReflectionInfo& info = object->GetReflectionInfo();
    const std::pmr::vector<std::string>& names = GetArguments(info);
    // Values and names are paired by position up to the shorter list. With three values and two
    // names the third value is ignored; with fewer values the remaining properties are not set
    // here.
    for (std::size_t i = 0; i < arguments.size() && i < names.size(); ++i) {
        const PropertyBase* property = FindProperty(info, names[i]);
        // The null test must come first, since the property is dereferenced to reach its
        // implementation. An unknown name and a failed conversion give the same message.
        if (property == nullptr || !PropertyBase::GetImplsPtr(*property)->SetFrom(
                                       std::make_shared<const WeakValue>(arguments[i]))) {
            throw std::runtime_error("argument " + names[i] + " of " + command.name +
                                     " did not convert");
        }
    }
    RunCommand(*object);
    const ZELCommandsNamespace::WeakValuePtr result = object->GetWeakReturnValue();
    switch (result->GetKind()) {
        case WeakValue::Kind::String:
            return result->AsString().size();
        case WeakValue::Kind::Array:
            return result->AsArray().size();
        // Other kinds have no length, so 0 can mean a number as well as an empty string or array.
        default:
            return 0;
    }
}

const ZELCommandsNamespace::RegisteredCommand& RequireCommand(
    const ZELCommandsNamespace::ZELStrongModule& module, const std::string& name) {
    if (const auto* command = FindCommand(module, name)) {
        return *command;
    }
    throw std::runtime_error("the module does not register " + name);
}

std::string Label(const ZELCommandsNamespace::RegisteredCommand& command) {
    // An options constructor shares its command's name, so without the suffix the two would have
    // equal labels.
    return command.isConstructor ? command.name + "(options)" : command.name;
}

}  // namespace TavoBench
