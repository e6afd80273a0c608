/*
 * Sets what a command's declaration needs from the heap beside what building it really takes.
 * FloorOf chooses which registrations to describe and sends them through AddDeclaration,
 * AddProperty and AddText, which append named items to one shared AllocationFloor.
 * MeasureConstruction gets the real figure from the process-wide allocation counter, read before
 * and after one factory call.
 */
#include "AllocationFloor.h"

#include <memory>

#include "CountingAllocator.h"
#include "ZELCommandsHost/ModuleAccess.h"

namespace TavoBench {
namespace {

using ZELCommandsNamespace::PropertyInfo;
using ZELCommandsNamespace::RegisteredCommand;

template <class Text>
void AddText(AllocationFloor& floor, const Text& text, const std::string& what) {
    // A default-constructed string's capacity is its inline buffer, asked of the text's own type
    // because the limit differs between character types. With a limit of 15, a text of 15
    // characters adds no item and one of 16 adds one.
    if (text.size() > Text().capacity()) {
        floor.items.push_back(what);
    }
}

void AddProperty(AllocationFloor& floor, const PropertyInfo& property) {
    const std::string prefix = "property " + property.name + ": ";
    floor.items.push_back(prefix + "implementation");
    AddText(floor, property.name, prefix + "name");
    AddText(floor, property.description, prefix + "description");
    AddText(floor, property.detailedDescription, prefix + "detailed description");
}

void AddDeclaration(AllocationFloor& floor, const RegisteredCommand& command) {
    floor.items.push_back("object with its shared-ownership record");
    AddText(floor, command.name, "command name");
    AddText(floor, command.description, "command description");
    for (const PropertyInfo& property : command.properties) {
        AddProperty(floor, property);
    }
    if (command.returnValue) {
        AddProperty(floor, *command.returnValue);
    }
    for (const std::string& argument : command.arguments) {
        AddText(floor, argument, "argument name " + argument);
    }
}

}  // namespace

AllocationFloor FloorOf(const ZELCommandsNamespace::ZELStrongModule& module,
                        const RegisteredCommand& command) {
    AllocationFloor floor;
    if (!command.isConstructor) {
        AddDeclaration(floor, command);
        return floor;
    }
    // The options constructor's own registration describes what it declares
    // itself; the command it is built on is registered under the same name.
    if (const RegisteredCommand* base = FindCommand(module, command.name)) {
        AddDeclaration(floor, *base);
        for (const PropertyInfo& property : base->properties) {
            // An optional property is counted here on top of its entry from AddDeclaration. With
            // short texts, no arguments and no return value, a command of two properties, one of
            // them optional, comes to 3 items for the base, 1 for the option and 1 for the
            // constructor object: 5.
            if (property.requirement ==
                ZELCommandsNamespace::PropertyBase::ArgRequirement::OptionalArgument) {
                floor.items.push_back("option " + property.name + ": implementation");
                AddText(floor, property.name, "option " + property.name + ": name");
                AddText(floor, property.description, "option " + property.name + ": description");
            }
        }
        floor.items.push_back("options constructor object with its shared-ownership record");
        AddText(floor, command.name, "options constructor name");
        AddText(floor, command.description, "options constructor description");
    }
    // Still empty when no command is registered under the constructor's name, so a count of 0
    // means that the base was not found.
    return floor;
}

std::size_t MeasureConstruction(const RegisteredCommand& command) {
    // The counter never goes down, so temporaries that the factory frees again are included, as
    // are allocations other threads make meanwhile.
    const std::size_t before = AllocationCount();
    const std::shared_ptr<ZELCommandsNamespace::CommandBase> object = command.factory();
    return AllocationCount() - before;
}

}  // namespace TavoBench
