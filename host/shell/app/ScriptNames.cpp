#include "app/ScriptNames.h"

namespace TavoShell {

using ZELCommandsNamespace::PropertyInfo;
using ZELCommandsNamespace::RegisteredCommand;

namespace {

std::wstring Widen(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

}  // namespace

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
