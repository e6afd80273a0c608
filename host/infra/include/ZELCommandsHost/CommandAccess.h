/*
 * Gives the host a way to the members of command declarations and to the command body.
 * CommandAccess does the actual reading, and the free functions below forward to it, so callers
 * can write GetName(info) and let the argument type pick the overload. What comes back is a
 * reference or pointer into the object passed in, not a copy, so it must not outlive that object.
 * RunCommand is the one call that executes something.
 */
#pragma once

#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

#include "ZELCommands/CommandBase.h"
#include "ZELCommands/Export.h"

namespace ZELCommandsNamespace {

// What the host reads of commands and their declarations, and how it runs them.
class CommandAccess {
  public:
    // Changes to the argument list show through this reference, and those that reallocate it
    // invalidate references to its names.
    static const std::pmr::vector<std::string>& GetArguments(const ArgumentList& arguments) {
        return arguments.names_;
    }
    static const std::string& GetName(const ReflectionInfo& info) { return info.name_; }
    static const std::wstring& GetDescription(const ReflectionInfo& info) {
        return info.description_;
    }
    static const std::pmr::vector<PropertyBase>& GetProperties(const ReflectionInfo& info) {
        return info.properties_;
    }
    // Turns the optional into a pointer: the address of the property held inside `info`, or
    // nullptr when it is empty. Callers must test it before use.
    static const PropertyBase* GetReturnValue(const ReflectionInfo& info) {
        return info.returnValue_ ? &*info.returnValue_ : nullptr;
    }
    static const std::pmr::vector<std::string>& GetArguments(const ReflectionInfo& info) {
        return info.arguments_.names_;
    }
    // Runs on the caller's thread and returns when the body does; an exception from the body
    // passes through to the caller.
    static void Run(CommandBase& command) { command.RunImpl(); }
    // Returns the shared_ptr itself by reference, so the call adds no owner. Copy it to keep the
    // command alive beyond the constructor object.
    static const std::shared_ptr<CommandBase>& GetCommand(
        const CommandOptionsConstructor& constructor) {
        return constructor.command_;
    }
    static const std::pmr::vector<StrongTypePropertyBase>& GetOptions(
        const CommandOptionsConstructor& constructor) {
        return constructor.options_;
    }
};

inline const std::pmr::vector<std::string>& GetArguments(const ArgumentList& arguments) {
    return CommandAccess::GetArguments(arguments);
}

inline const std::string& GetName(const ReflectionInfo& info) {
    return CommandAccess::GetName(info);
}
inline const std::wstring& GetDescription(const ReflectionInfo& info) {
    return CommandAccess::GetDescription(info);
}
// Input properties in declaration order.
inline const std::pmr::vector<PropertyBase>& GetProperties(const ReflectionInfo& info) {
    return CommandAccess::GetProperties(info);
}
// The return property, or nullptr for a command without result.
inline const PropertyBase* GetReturnValue(const ReflectionInfo& info) {
    return CommandAccess::GetReturnValue(info);
}
// Same name as the ArgumentList overload above, but it reads the list inside `info`, so the caller
// need not reach for that list first.
inline const std::pmr::vector<std::string>& GetArguments(const ReflectionInfo& info) {
    return CommandAccess::GetArguments(info);
}
// The input property of that name, or nullptr.
ZEL_API const PropertyBase* FindProperty(const ReflectionInfo& info, const std::string& name);

// Runs the command body.
inline void RunCommand(CommandBase& command) {
    CommandAccess::Run(command);
}

inline const std::shared_ptr<CommandBase>& GetCommand(
    const CommandOptionsConstructor& constructor) {
    return CommandAccess::GetCommand(constructor);
}
inline const std::pmr::vector<StrongTypePropertyBase>& GetOptions(
    const CommandOptionsConstructor& constructor) {
    return CommandAccess::GetOptions(constructor);
}

}  // namespace ZELCommandsNamespace
