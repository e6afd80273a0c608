#include "bridge/CommandFunctions.h"

#include <utility>

#include "ZELCommandsHost/CommandAccess.h"
#include "ZELCommandsHost/ModuleAccess.h"
#include "ZELCommandsHost/PropertyAccess.h"
#include "ZELCommandsHost/StrongTypeName.h"
#include "app/ScriptNames.h"
#include "bridge/ArgumentMessages.h"
#include "bridge/Arguments.h"
#include "bridge/NativeErrors.h"
#include "bridge/ScriptValues.h"
#include "engine/EngineStrings.h"

namespace TavoShell {

using ZELCommandsNamespace::CommandBase;
using ZELCommandsNamespace::PropertyBase;
using ZELCommandsNamespace::PropertyImplBase;
using ZELCommandsNamespace::RegisteredCommand;
using ZELCommandsNamespace::WeakValue;

namespace {

constexpr const char* kBindingKey = DUK_HIDDEN_SYMBOL("commandBinding");

std::string PhraseOf(const PropertyImplBase& property) {
    return PhraseOfType(GetTypeName(property.GetStrongType()));
}

std::shared_ptr<PropertyImplBase> InputProperty(const CommandFunctions::Binding& binding,
                                                CommandBase& command, const std::string& argument) {
    const PropertyBase* property = FindProperty(command.GetReflectionInfo(), argument);
    std::shared_ptr<PropertyImplBase> impl =
        property != nullptr ? PropertyBase::GetImplsPtr(*property) : nullptr;
    if (!impl) {
        throw std::logic_error(binding.callName + ": argument \"" + argument +
                               "\" has no property");
    }
    return impl;
}

// Moves the script's arguments into the command's properties, in the order of
// its argument list.
void SetArguments(duk_context* context, const CommandFunctions::Binding& binding,
                  CommandBase& command, duk_idx_t given) {
    const std::vector<std::string>& arguments = binding.command->arguments;
    if (static_cast<std::size_t>(given) > arguments.size()) {
        throw ScriptTypeError(UnexpectedArgument(binding.callName, arguments.size() + 1,
                                                 CallForm(binding.callName, *binding.command)));
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::shared_ptr<PropertyImplBase> property =
            InputProperty(binding, command, arguments[i]);
        const auto index = static_cast<duk_idx_t>(i);
        const bool optional = GetRequirement(*property) == PropertyImplBase::OptionalArgument;
        const bool leftOut = index >= given || (optional && duk_is_undefined(context, index));
        if (leftOut) {
            if (optional) {
                continue;  // the command's default stays
            }
            throw ScriptTypeError(
                MissingArgument(binding.callName, i + 1, arguments[i], PhraseOf(*property)));
        }
        const auto value = std::make_shared<WeakValue>();
        const ReadOutcome outcome =
            ReadArgumentValue(context, index, GetTypeName(property->GetStrongType()), *value);
        if (!outcome) {
            ThrowUnreadArgument(context, index, outcome, binding.callName, i + 1, arguments[i],
                                PhraseOf(*property));
        }
        if (!property->CanSetFrom(value) || !property->SetFrom(value)) {
            throw ScriptTypeError(ArgumentTypeMismatch(binding.callName, i + 1, arguments[i],
                                                       PhraseOf(*property),
                                                       DescribeScriptType(context, index)));
        }
    }
}

// Names the file a command is about for the span of its run, so that its
// warnings can say which file they are about.
class SubjectScope {
  public:
    SubjectScope(duk_context* context, const CommandFunctions::Binding& binding, duk_idx_t given)
        : owner_(*binding.owner) {
        const std::vector<std::string>& arguments = binding.command->arguments;
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            const auto index = static_cast<duk_idx_t>(i);
            if (arguments[i] == "filename" && index < given && duk_is_string(context, index)) {
                owner_.AnnounceSubject(ToWide(context, index));
            }
        }
    }
    ~SubjectScope() { owner_.AnnounceSubject(std::wstring()); }
    SubjectScope(const SubjectScope&) = delete;
    SubjectScope& operator=(const SubjectScope&) = delete;

  private:
    const CommandFunctions& owner_;
};

duk_ret_t CallCommand(duk_context* context, const CommandFunctions::Binding& binding) {
    const duk_idx_t given = duk_get_top(context);
    const std::shared_ptr<CommandBase> command = binding.command->factory();
    if (!command) {
        throw std::logic_error(binding.callName + ": the command factory made no command");
    }
    SetArguments(context, binding, *command, given);
    {
        const SubjectScope subject(context, binding, given);
        RunCommand(*command);
    }
    binding.owner->AfterCall();
    if (!binding.command->returnValue) {
        return 0;
    }
    PushScriptValue(context, *command->GetWeakReturnValue());
    return 1;
}

const CommandFunctions::Binding& CurrentBinding(duk_context* context) {
    duk_push_current_function(context);
    duk_get_prop_string(context, -1, kBindingKey);
    const auto* binding =
        static_cast<const CommandFunctions::Binding*>(duk_get_pointer(context, -1));
    duk_pop_2(context);
    return *binding;
}

duk_ret_t CommandFunction(duk_context* context) {
    const CommandFunctions::Binding& binding = CurrentBinding(context);
    return GuardedNative(context, [&] { return CallCommand(context, binding); });
}

}  // namespace

CommandFunctions::CommandFunctions(const ZELCommandsNamespace::ZELStrongModule& module,
                                   std::function<void()> afterEachCall,
                                   std::function<void(const std::wstring&)> onSubject)
    : afterEachCall_(std::move(afterEachCall)), onSubject_(std::move(onSubject)) {
    for (const RegisteredCommand& command : GetCommands(module)) {
        if (command.isConstructor) {
            continue;
        }
        bindings_.push_back(std::make_unique<Binding>(
            Binding{&command, ScriptCallName(GetNamespace(module), command.name), this}));
    }
}

CommandFunctions::~CommandFunctions() = default;

void CommandFunctions::AfterCall() const {
    if (afterEachCall_) {
        afterEachCall_();
    }
}

void CommandFunctions::AnnounceSubject(const std::wstring& file) const {
    if (onSubject_) {
        onSubject_(file);
    }
}

void CommandFunctions::DefineOn(duk_context* context, duk_idx_t target) {
    target = duk_normalize_index(context, target);
    for (const std::unique_ptr<Binding>& binding : bindings_) {
        duk_push_c_function(context, &CommandFunction, DUK_VARARGS);
        duk_push_pointer(context, binding.get());
        duk_put_prop_string(context, -2, kBindingKey);
        const std::string& callName = binding->callName;
        const std::string property = callName.substr(callName.rfind('.') + 1);
        duk_put_prop_string(context, target, property.c_str());
    }
}

}  // namespace TavoShell
