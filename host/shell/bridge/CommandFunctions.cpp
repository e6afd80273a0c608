#include "bridge/CommandFunctions.h"

#include <array>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "CallForm.h"
#include "CommandDescriptions.h"
#include "ZELCommandsHost/CommandAccess.h"
#include "ZELCommandsHost/ModuleAccess.h"
#include "ZELCommandsHost/PropertyAccess.h"
#include "ZELCommandsHost/StrongTypeName.h"
#include "bridge/ArgumentErrors.h"
#include "bridge/ArgumentMessages.h"
#include "bridge/NativeErrors.h"
#include "bridge/PluginFailureReport.h"
#include "bridge/ScriptValues.h"
#include "engine/EngineStrings.h"

namespace TavoShell {

using ZELCommandsNamespace::CommandBase;
using ZELCommandsNamespace::PropertyBase;
using ZELCommandsNamespace::PropertyImplBase;
using ZELCommandsNamespace::RegisteredCommand;
using ZELCommandsNamespace::WeakValue;

namespace {

using Binding = CommandFunctions::Binding;

// The engine keeps a 16-bit number on each native function (its magic) and
// hands it back far more cheaply than any property. Every live binding of the
// process holds one slot of this table, and its functions carry the slot.
class BindingSlots {
  public:
    int Claim(const Binding* binding) {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (std::size_t tried = 0; tried < slots_.size(); ++tried) {
            const std::size_t slot = (next_ + tried) % slots_.size();
            if (slots_[slot].load(std::memory_order_relaxed) == nullptr) {
                slots_[slot].store(binding, std::memory_order_release);
                next_ = slot + 1;
                return static_cast<int>(slot);
            }
        }
        throw std::length_error("more command functions at once than the engine can tell apart");
    }

    void Release(int slot) {
        const std::lock_guard<std::mutex> lock(mutex_);
        slots_[static_cast<std::size_t>(slot)].store(nullptr, std::memory_order_release);
    }

    const Binding& At(duk_int_t slot) const {
        return *slots_[static_cast<std::size_t>(slot)].load(std::memory_order_acquire);
    }

  private:
    static constexpr std::size_t kSlotCount = 32768;  // the magic's non-negative range
    std::mutex mutex_;
    std::array<std::atomic<const Binding*>, kSlotCount> slots_{};
    std::size_t next_ = 0;
};

BindingSlots& Slots() {
    static BindingSlots slots;
    return slots;
}

// The reader of the argument's registered property; nullptr when it has no
// property (the call then fails on that) or a type without reader.
ArgumentReader ReaderOfArgument(const RegisteredCommand& command, const std::string& argument) {
    for (const ZELCommandsNamespace::PropertyInfo& property : command.properties) {
        if (property.name == argument) {
            return ArgumentReaderOf(*property.type);
        }
    }
    return nullptr;
}

std::string PhraseOf(const PropertyImplBase& property) {
    return PhraseOfType(GetTypeName(property.GetStrongType()));
}

// The input property of the argument at `position`. Commands mostly declare
// their arguments in the order of their properties, so that position is
// tried first; the command holds the property for as long as it lives.
PropertyImplBase& InputProperty(const CommandFunctions::Binding& binding,
                                const CommandBase& command, std::size_t position,
                                const std::string& argument) {
    const ZELCommandsNamespace::ReflectionInfo& info = command.GetReflectionInfo();
    const std::pmr::vector<PropertyBase>& properties = GetProperties(info);
    const PropertyBase* property = nullptr;
    if (position < properties.size() && GetImplPointer(properties[position]) != nullptr &&
        GetImplPointer(properties[position])->GetName() == argument) {
        property = &properties[position];
    } else {
        property = FindProperty(info, argument);
    }
    PropertyImplBase* impl = property != nullptr ? GetImplPointer(*property) : nullptr;
    if (impl == nullptr) {
        throw std::logic_error(binding.description.callName + ": argument \"" + argument +
                               "\" has no property");
    }
    return *impl;
}

// The value of one argument for the span of setting it. The binding's value of
// that position is filled again when no property kept it from an earlier
// call, which saves making a shared value per argument and call; whatever it
// holds is dropped as soon as the property has it.
class ArgumentValue {
  public:
    ArgumentValue(const Binding& binding, std::size_t position, WeakValue value)
        : kept_(KeptValue(binding, position)) {
        if (kept_ && kept_.use_count() == 1) {
            *kept_ = std::move(value);
        } else {
            kept_ = std::make_shared<WeakValue>(std::move(value));
        }
        shared_ = kept_;
    }
    ~ArgumentValue() {
        shared_.reset();
        if (kept_.use_count() == 1) {
            *kept_ = WeakValue();
        } else {
            kept_.reset();  // a property holds it; the next call makes its own
        }
    }
    ArgumentValue(const ArgumentValue&) = delete;
    ArgumentValue& operator=(const ArgumentValue&) = delete;

    const ZELCommandsNamespace::ConstWeakValuePtr& Shared() const { return shared_; }

  private:
    static std::shared_ptr<WeakValue>& KeptValue(const Binding& binding, std::size_t position) {
        if (binding.argumentValues.size() <= position) {
            binding.argumentValues.resize(position + 1);
        }
        return binding.argumentValues[position];
    }

    std::shared_ptr<WeakValue>& kept_;
    ZELCommandsNamespace::ConstWeakValuePtr shared_;
};

// Moves the script's arguments into the command's properties, in the order of
// its argument list.
void SetArguments(duk_context* context, const CommandFunctions::Binding& binding,
                  CommandBase& command, duk_idx_t given) {
    const std::vector<Binding::Argument>& arguments = binding.arguments;
    if (static_cast<std::size_t>(given) > arguments.size()) {
        throw ScriptTypeError(UnexpectedArgument(binding.description.callName, arguments.size() + 1,
                                                 TavoHost::CallForm(binding.description)));
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = *arguments[i].name;
        PropertyImplBase& property = InputProperty(binding, command, i, name);
        const auto index = static_cast<duk_idx_t>(i);
        const bool optional = GetRequirement(property) == PropertyImplBase::OptionalArgument;
        const bool leftOut = index >= given || (optional && duk_is_undefined(context, index));
        if (leftOut) {
            if (optional) {
                continue;  // the command's default stays
            }
            ThrowMissingArgument(binding.description.callName, i + 1, name, PhraseOf(property));
        }
        const ArgumentReader reader = arguments[i].reader;
        if (reader == nullptr) {
            throw std::logic_error("the shell reads no arguments of type " +
                                   std::string(GetTypeName(property.GetStrongType())));
        }
        WeakValue read;
        const ReadOutcome outcome = reader(context, index, read);
        if (!outcome) {
            ThrowUnreadArgument(context, index, outcome, binding.description.callName, i + 1, name,
                                PhraseOf(property));
        }
        // SetFrom refuses, changing nothing, whatever CanSetFrom would refuse;
        // asking CanSetFrom first would convert every argument twice.
        const ArgumentValue value(binding, i, std::move(read));
        if (!property.SetFrom(value.Shared())) {
            throw ScriptTypeError(ArgumentTypeMismatch(binding.description.callName, i + 1, name,
                                                       PhraseOf(property),
                                                       DescribeScriptType(context, index)));
        }
    }
}

// The argument that names the file a command is about; looked for once per
// binding, when the functions are made.
constexpr std::string_view kFileArgument = "filename";

// Names the file a command is about for the span of its run, so that its
// warnings can say which file they are about.
class SubjectScope {
  public:
    SubjectScope(duk_context* context, const CommandFunctions::Binding& binding, duk_idx_t given)
        : owner_(*binding.owner) {
        const auto index = static_cast<duk_idx_t>(binding.fileArgument);
        if (binding.fileArgument >= 0 && index < given && duk_is_string(context, index)) {
            owner_.AnnounceSubject(ToWide(context, index));
            announced_ = true;
        }
    }
    ~SubjectScope() {
        if (announced_) {
            owner_.AnnounceSubject(std::wstring());
        }
    }
    SubjectScope(const SubjectScope&) = delete;
    SubjectScope& operator=(const SubjectScope&) = delete;

  private:
    const CommandFunctions& owner_;
    bool announced_ = false;
};

duk_ret_t CallCommand(duk_context* context, const CommandFunctions::Binding& binding) {
    const duk_idx_t given = duk_get_top(context);
    const std::shared_ptr<CommandBase> command = binding.command->factory();
    if (!command) {
        throw std::logic_error(binding.description.callName +
                               ": the command factory made no command");
    }
    SetArguments(context, binding, *command, given);
    {
        const SubjectScope subject(context, binding, given);
        const PluginFailureReport pluginFailure(*binding.command, binding.description.callName);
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
    return Slots().At(duk_get_current_magic(context));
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
        auto binding = std::make_unique<Binding>();
        binding->command = &command;
        binding->description = TavoHost::DescribeCommand(module, command);
        binding->owner = this;
        const std::vector<std::string>& arguments = command.arguments;
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            if (arguments[i] == kFileArgument) {
                binding->fileArgument = static_cast<int>(i);
            }
            binding->arguments.push_back({&arguments[i], ReaderOfArgument(command, arguments[i])});
        }
        bindings_.push_back(std::move(binding));
    }
}

CommandFunctions::~CommandFunctions() {
    for (const std::unique_ptr<Binding>& binding : bindings_) {
        if (binding->slot >= 0) {
            Slots().Release(binding->slot);
        }
    }
}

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
        if (binding->slot < 0) {
            binding->slot = Slots().Claim(binding.get());
        }
        duk_push_c_function(context, &CommandFunction, DUK_VARARGS);
        duk_set_magic(context, -1, binding->slot);
        const std::string& callName = binding->description.callName;
        const std::string property = callName.substr(callName.rfind('.') + 1);
        duk_put_prop_string(context, target, property.c_str());
    }
}

}  // namespace TavoShell
