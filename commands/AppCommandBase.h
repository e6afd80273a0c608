#pragma once

#include "ZELCommands/CommandBase.h"

namespace Tavo::AppScriptCommands {

// The base of every command class of this module.
class AppCommandBase : public ZELCommandsNamespace::CommandBase {
  public:
    AppCommandBase() = default;
    ~AppCommandBase() override;
};

}  // namespace Tavo::AppScriptCommands
