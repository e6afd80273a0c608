#pragma once

#include <string>

namespace TavoHost {

// The name under which scripts call a registered command: the namespace, a
// dot and the registered name with its first letter lower-cased ("App.open").
std::string ScriptCallName(const std::string& scriptNamespace, const std::string& registeredName);

}  // namespace TavoHost
