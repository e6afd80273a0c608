#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ZELCommands/ZELStrongModule.h"
#include "ZELCommandsHost/ModuleAccess.h"

namespace TavoBench {

// The heap allocations that constructing one object of a registered command
// cannot do without, given what it declares. Each item names what needs it.
struct AllocationFloor {
    std::vector<std::string> items;
    std::size_t Count() const { return items.size(); }
};

// The floor of a registration, read from its declaration: the object itself
// (one block with its shared-ownership record), its name and description
// when they are too long for the strings' inline buffer, for each property
// its implementation and that implementation's shared-ownership record
// (declared as a raw pointer handed over, so the record is a block of its
// own) plus its texts, one block for the list of input properties and one
// for the argument names. An options constructor adds its own object,
// texts, option list and one option per optional property to the floor of
// the command it is built on.
AllocationFloor FloorOf(const ZELCommandsNamespace::ZELStrongModule& module,
                        const ZELCommandsNamespace::RegisteredCommand& command);

// Allocations made by one call of the registration's factory, with the
// object kept alive while counting.
std::size_t MeasureConstruction(const ZELCommandsNamespace::RegisteredCommand& command);

}  // namespace TavoBench
