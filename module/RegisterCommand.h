#pragma once

#include <memory>

#include "ZELCommands/CommandBase.h"
#include "ZELCommands/ZELStrongModule.h"

namespace Tavo::AppScriptCommands {

// A fresh command object of class C.
template <class C>
std::shared_ptr<ZELCommandsNamespace::CommandBase> CreateCommand() {
    return std::make_shared<C>();
}

// A fresh options constructor built on a fresh command object of class C.
template <class C>
std::shared_ptr<ZELCommandsNamespace::CommandBase> CreateCommandOptionsConstructor() {
    std::shared_ptr<ZELCommandsNamespace::CommandBase> command = std::make_shared<C>();
    return std::make_shared<ZELCommandsNamespace::CommandOptionsConstructor>(std::move(command));
}

// Registers class C with the module object: its prototype and factory, and,
// when C declares an optional property, its options constructor right after.
template <class C>
void RegisterCommand(ZELCommandsNamespace::ZELStrongModule& module) {
    const std::shared_ptr<ZELCommandsNamespace::CommandBase> prototype = std::make_shared<C>();
    module.Register(*prototype, &CreateCommand<C>);
    if (prototype->GetReflectionInfo().ContainsOptionalProperties()) {
        const ZELCommandsNamespace::CommandOptionsConstructor options(prototype);
        module.Register(options, &CreateCommandOptionsConstructor<C>);
    }
}

}  // namespace Tavo::AppScriptCommands
