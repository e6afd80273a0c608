/*
 * Writes a command's call form by walking its argument names in order and looking up the input
 * property behind each for its type and whether it may be left out.
 */
#include "app/ScriptNames.h"

#include "TextConversion.h"
#include "ZELCommandsHost/ModuleAccess.h"
#include "ZELCommandsHost/StrongTypeName.h"

namespace TavoShell {

using ZELCommandsNamespace::PropertyInfo;
using ZELCommandsNamespace::RegisteredCommand;

using Tavo::AppScriptCommands::WidenBytes;

std::wstring CallForm(const std::string& callName, const RegisteredCommand& command) {
    std::wstring form = WidenBytes(callName) + L"(";
    bool first = true;
    for (const std::string& argument : command.arguments) {
        if (!first) {
            form += L", ";
        }
        first = false;
        form += WidenBytes(argument);
        // An argument without a property is listed by its bare name. With a plain argument a and
        // an optional number b, the form of "f" grows from "f(" to "f(a", then "f(a, b?: number"
        // and gets its closing bracket last.
        const PropertyInfo* property = ArgumentProperty(command, argument);
        if (property != nullptr) {
            if (property->requirement == ZELCommandsNamespace::PropertyImplBase::OptionalArgument) {
                form += L"?";
            }
            form += L": " + WidenBytes(GetTypeName(*property->type));
        }
    }
    return form + L")";
}

}  // namespace TavoShell
