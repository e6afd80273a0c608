/*
 * Builds call names; only an ASCII capital is lower-cased, and an empty namespace adds no dot:
 * "Print" becomes "print".
 */
#include "ScriptCallName.h"

namespace TavoHost {

std::string ScriptCallName(const std::string& scriptNamespace, const std::string& registeredName) {
    std::string name = registeredName;
    if (!name.empty() && name[0] >= 'A' && name[0] <= 'Z') {
        name[0] = static_cast<char>(name[0] - 'A' + 'a');
    }
    return scriptNamespace.empty() ? name : scriptNamespace + "." + name;
}

}  // namespace TavoHost
