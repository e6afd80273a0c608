/*
 * Defines the command base's virtual destructor out of line.
 */
#include "AppCommandBase.h"

namespace Tavo::AppScriptCommands {

AppCommandBase::~AppCommandBase() = default;

}  // namespace Tavo::AppScriptCommands
