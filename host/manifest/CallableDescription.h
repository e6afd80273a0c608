#pragma once

#include <optional>
#include <string>
#include <vector>

namespace TavoHost {

// One parameter of something a script calls.
struct ParameterDescription {
    std::string name;  // "filename"; a rest parameter is "...values"
    // A TypeScript type; empty when the command declares no property for
    // the argument, whose type is then unknown.
    std::string type;
    bool optional = false;
    // What the argument is for; commands have one, the shell's functions none.
    std::optional<std::wstring> description;
};

// What a registered command is beside its call.
struct CommandOrigin {
    std::string registeredName;  // "Open"
    bool hasOptionsConstructor = false;
};

// Everything a script can call, described once: the call form of errors and
// help, the JSON manifest, the TypeScript declarations and completion read
// this and nothing else. Built from each registered command
// (CommandDescriptions.h) and from each function of the shell (its binding).
struct CallableDescription {
    std::string callName;  // "App.open", "Host.pressKey"
    std::vector<ParameterDescription> parameters;
    std::string resultType = "void";  // a TypeScript type
    // What the result is; commands with a result have one.
    std::optional<std::wstring> resultDescription;
    std::wstring description;
    // A property of type resultType, not a function (Host.args).
    bool isValue = false;
    // Set for a registered command of the module.
    std::optional<CommandOrigin> command;
};

}  // namespace TavoHost
