#include "app/ScriptNames.h"

#include <cctype>

namespace TavoShell {

using ZELCommandsNamespace::PropertyInfo;
using ZELCommandsNamespace::RegisteredCommand;

namespace {

std::wstring Widen(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

}  // namespace

std::string ScriptCallName(const std::string& scriptNamespace, const std::string& registeredName) {
    std::string name = registeredName;
    if (!name.empty()) {
        name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    }
    return scriptNamespace.empty() ? name : scriptNamespace + "." + name;
}

const PropertyInfo* ArgumentProperty(const RegisteredCommand& command,
                                     const std::string& argument) {
    for (const PropertyInfo& property : command.properties) {
        if (property.name == argument) {
            return &property;
        }
    }
    return nullptr;
}

std::wstring CallForm(const std::string& callName, const RegisteredCommand& command) {
    std::wstring form = Widen(callName) + L"(";
    bool first = true;
    for (const std::string& argument : command.arguments) {
        if (!first) {
            form += L", ";
        }
        first = false;
        form += Widen(argument);
        const PropertyInfo* property = ArgumentProperty(command, argument);
        if (property != nullptr) {
            if (property->requirement == ZELCommandsNamespace::PropertyImplBase::OptionalArgument) {
                form += L"?";
            }
            form += L": " + Widen(property->type->GetTypeName());
        }
    }
    return form + L")";
}

}  // namespace TavoShell
