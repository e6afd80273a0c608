/*
 * Turns a module's registrations into CallableDescription records. DescribeCommands walks the
 * registered list, skips options constructors and calls DescribeCommand for each remaining entry,
 * which pairs argument names with the declared properties. The texts are copied, so the records do
 * not depend on the module afterwards.
 */
#include "CommandDescriptions.h"

#include "ScriptCallName.h"
#include "ZELCommandsHost/StrongTypeName.h"

namespace TavoHost {
namespace {

using ZELCommandsNamespace::CommandBase;
using ZELCommandsNamespace::PropertyInfo;
using ZELCommandsNamespace::RegisteredCommand;

// Returns nullptr when no property has that name; the parameter then keeps its empty type.
const PropertyInfo* ArgumentProperty(const RegisteredCommand& command,
                                     const std::string& argument) {
    for (const PropertyInfo& property : command.properties) {
        if (property.name == argument) {
            return &property;
        }
    }
    return nullptr;
}

bool HasOptionsConstructor(const ZELCommandsNamespace::ZELStrongModule& module,
                           const RegisteredCommand& command) {
    for (const RegisteredCommand& entry : GetCommands(module)) {
        // An options constructor is tied to its command by name alone, so the kind must be tested
        // too or the command would match itself.
        if (entry.isConstructor && entry.name == command.name) {
            return true;
        }
    }
    return false;
}

}  // namespace

CallableDescription DescribeCommand(const ZELCommandsNamespace::ZELStrongModule& module,
                                    const RegisteredCommand& command) {
    CallableDescription described;
    described.callName = ScriptCallName(GetNamespace(module), command.name);
    described.description = command.description;
    // Arguments decide the parameters and their order, not properties: with properties "a" and "b"
    // and the single argument "b", only "b" is listed.
    for (const std::string& argument : command.arguments) {
        ParameterDescription parameter;
        parameter.name = argument;
        if (const PropertyInfo* property = ArgumentProperty(command, argument)) {
            parameter.type = GetTypeName(*property->type);
            parameter.optional = property->requirement == CommandBase::Optional;
            parameter.description = property->description;
        }
        described.parameters.push_back(std::move(parameter));
    }
    // Without a result the type stays "void" and the result description stays unset.
    if (command.returnValue) {
        described.resultType = GetTypeName(*command.returnValue->type);
        described.resultDescription = command.returnValue->description;
    }
    described.command = CommandOrigin{command.name, HasOptionsConstructor(module, command)};
    return described;
}

std::vector<CallableDescription> DescribeCommands(
    const ZELCommandsNamespace::ZELStrongModule& module) {
    std::vector<CallableDescription> described;
    for (const RegisteredCommand& command : GetCommands(module)) {
        // Constructors are not listed by themselves; they show up as `hasOptionsConstructor` of
        // their command.
        if (!command.isConstructor) {
            described.push_back(DescribeCommand(module, command));
        }
    }
    return described;
}

}  // namespace TavoHost
