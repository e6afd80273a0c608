#pragma once

#include <string>

namespace Tavo::AppScriptCommands {

// The module's start-up script: the first start-up text followed by the second.
std::wstring GetAppStartupScript();

}  // namespace Tavo::AppScriptCommands
