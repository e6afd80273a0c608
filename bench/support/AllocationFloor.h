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

// The floor of a registration: the allocations that the declaration itself
// asks for, whatever the infrastructure does with them. The object with its
// shared-ownership record (one block, from the factory); its name and
// description when they are too long for the strings' inline buffer; for
// each property its implementation (handed over as a new object) and its
// texts; for each argument its name when it is that long. How the
// infrastructure keeps the lists of properties and arguments and the
// records of the implementations it is handed is its own affair and counts
// as excess. An options constructor adds its own object and texts and, per
// optional property, the option's implementation and texts to the floor of
// the command it is built on.
AllocationFloor FloorOf(const ZELCommandsNamespace::ZELStrongModule& module,
                        const ZELCommandsNamespace::RegisteredCommand& command);

// Allocations made by one call of the registration's factory, with the
// object kept alive while counting.
std::size_t MeasureConstruction(const ZELCommandsNamespace::RegisteredCommand& command);

}  // namespace TavoBench
