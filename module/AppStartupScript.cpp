#include "AppStartupScript.h"

namespace Tavo::AppScriptCommands {

std::wstring GetAppStartupScript() { return std::wstring(); }

}  // namespace Tavo::AppScriptCommands
