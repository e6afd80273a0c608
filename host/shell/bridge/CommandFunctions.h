#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CallableDescription.h"
#include "ZELCommands/ZELStrongModule.h"
#include "ZELCommandsHost/ModuleAccess.h"
#include "bridge/ScriptValues.h"
#include "duktape.h"

namespace TavoShell {

// The script functions of a module's commands: one per registered command
// (options constructors have none), named as scripts call them. A call makes
// a fresh command object, sets its arguments through their strong types,
// runs it and gives back its result.
class CommandFunctions {
  public:
    // `afterEachCall` runs after every command that returned normally; the
    // shell ends the process there when a command asked to quit.
    // `onSubject` hears the file that a command is about (its "filename"
    // argument) before it runs, and an empty text after it.
    CommandFunctions(const ZELCommandsNamespace::ZELStrongModule& module,
                     std::function<void()> afterEachCall,
                     std::function<void(const std::wstring&)> onSubject = nullptr);
    ~CommandFunctions();
    CommandFunctions(const CommandFunctions&) = delete;
    CommandFunctions& operator=(const CommandFunctions&) = delete;

    // Defines the functions on the object at `target` under the registered
    // names with their first letter lower-cased. This object must outlive
    // the engine's use of them.
    void DefineOn(duk_context* context, duk_idx_t target);

    struct Binding {
        const ZELCommandsNamespace::RegisteredCommand* command;
        // What scripts, help and the manifest know of it; its callName is
        // "App.open".
        TavoHost::CallableDescription description;
        const CommandFunctions* owner;
        // The engine's handle of this binding on its functions.
        int slot = -1;
        // The position of the command's "filename" argument, or -1: the file
        // its warnings are about.
        int fileArgument = -1;
        // The command's arguments in their order: each one's name and the
        // reader of its strong type, chosen once; nullptr for a type that
        // the shell reads no arguments of.
        struct Argument {
            const std::string* name;
            ArgumentReader reader;
        };
        std::vector<Argument> arguments;
        // One script value per argument, handed to the command's property
        // and used again by the next call when nobody else kept it.
        mutable std::vector<std::shared_ptr<ZELCommandsNamespace::WeakValue>> argumentValues;
    };
    const std::vector<std::unique_ptr<Binding>>& Bindings() const { return bindings_; }

    void AfterCall() const;
    void AnnounceSubject(const std::wstring& file) const;

  private:
    std::vector<std::unique_ptr<Binding>> bindings_;
    std::function<void()> afterEachCall_;
    std::function<void(const std::wstring&)> onSubject_;
};

}  // namespace TavoShell
