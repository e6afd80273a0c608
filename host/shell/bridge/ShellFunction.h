#pragma once

#include <string>
#include <vector>

#include "bridge/ArgumentTypes.h"
#include "duktape.h"

namespace TavoShell {

class Arguments;

// One parameter of a shell function: its name in messages and declarations,
// its TypeScript type, and whether a call may leave it out.
struct ShellParameter {
    std::string name;
    std::string type;
    bool optional = false;
};

// A parameter read with Required<T> or Optional<T>: its type is the one the
// reader checks.
template <class T>
ShellParameter Parameter(std::string name) {
    return {std::move(name), ScriptType<T>::kTypeScript, false};
}
template <class T>
ShellParameter OptionalParameter(std::string name) {
    return {std::move(name), ScriptType<T>::kTypeScript, true};
}

// A function that the shell itself gives scripts, beside the module's
// commands. The body reads its arguments through `Arguments`, pushes its
// result if it has one and answers how many values it pushed (0 or 1); what
// it raises becomes the script's error. A function without body is one that
// the engine defines itself and that the shell only describes.
struct ShellFunction {
    std::string dottedName;  // "Host.pressKey"
    std::vector<ShellParameter> parameters;
    std::string resultType;  // a TypeScript type
    std::string description;
    duk_ret_t (*body)(const Arguments& arguments) = nullptr;
    // Any number of arguments of the one parameter's type ("...values").
    bool variadic = false;
    // A value, not a function: the body runs once, without arguments, when
    // the shell defines its functions, and what it pushes is the property.
    bool isValue = false;
};

}  // namespace TavoShell
