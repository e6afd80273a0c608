/*
 * Holds what a command declares about itself, namely its name, description, arguments, inputs and
 * return value, and passes its messages to one installed sink. A command registers these parts
 * first; lookups by name and the reading of the return value then work on that record.
 * CommandOptionsConstructor wraps another command and offers that command's optional inputs as
 * properties of its own, filled with their current values when it runs. Lists draw their memory
 * from the shared ListResource.
 */
#include "ZELCommands/CommandBase.h"

#include <stdexcept>
#include <utility>

#include "ListResource.h"
#include "PooledAllocator.h"
#include "ZELCommandsHost/CommandAccess.h"
#include "ZELCommandsHost/MessageSink.h"
#include "ZELCommandsHost/PropertyAccess.h"
#include "ZELCommandsHost/WeakValue.h"

namespace ZELCommandsNamespace {
namespace {

// Shared by all commands in the process. It is a plain pointer that nothing here deletes, so the
// sink must stay alive while it is installed.
IMessageSink* installedSink = nullptr;

// Looks the sink up at each message, so a newly installed sink takes effect at once for commands
// that already exist. Printing or logging without one throws.
IMessageSink& Sink() {
    if (installedSink == nullptr) {
        throw std::logic_error("no message sink installed for command messages");
    }
    return *installedSink;
}

}  // namespace

IMessageSink::~IMessageSink() = default;

// Returns the former sink, which may be nullptr, so that the caller can put it back afterwards.
IMessageSink* InstallMessageSink(IMessageSink* sink) {
    IMessageSink* previous = installedSink;
    installedSink = sink;
    return previous;
}

namespace {

// Commands list a handful of arguments; one block holds them all, so that a
// list built name by name grows once.
void MakeRoomForArguments(std::pmr::vector<std::string>& names) {
    constexpr std::size_t kTypicalArgumentCount = 4;
    // Only an empty list is given room; once it holds names, the vector grows by its own rule, so
    // a fifth name still works.
    if (names.empty()) {
        names.reserve(kTypicalArgumentCount);
    }
}

}  // namespace

ArgumentList::ArgumentList() : names_(ListResource()) {}

void ArgumentList::AddArgument(const std::string& name) {
    MakeRoomForArguments(names_);
    names_.push_back(name);
}

void ArgumentList::AddArgument(std::string&& name) {
    MakeRoomForArguments(names_);
    names_.push_back(std::move(name));
}

void ReflectionInfo::RegisterReturnValue(const PropertyBase& property) {
    returnValue_ = property;
}

void ReflectionInfo::RegisterReturnValue(PropertyBase&& property) {
    returnValue_ = std::move(property);
}

bool ReflectionInfo::ContainsOptionalProperties() const {
    for (const PropertyBase& property : properties_) {
        // A property may have no implementation behind it; such a one is passed over, as it has no
        // requirement to ask for.
        const PropertyImplBase* impl = GetImplPointer(property);
        if (impl && GetRequirement(*impl) == PropertyImplBase::OptionalArgument) {
            return true;
        }
    }
    return false;
}

// Compares names exactly, including case, and returns nullptr when none matches. The result points
// into the command's own list, so registering another property may leave it dangling.
const PropertyBase* FindProperty(const ReflectionInfo& info, const std::string& name) {
    // Hosts look properties up on every call: no shared-pointer copies here.
    for (const PropertyBase& property : GetProperties(info)) {
        const PropertyImplBase* impl = GetImplPointer(property);
        if (impl && impl->GetName() == name) {
            return &property;
        }
    }
    return nullptr;
}

CommandBase::CommandBase() : reflection_(ListResource()) {}
CommandBase::~CommandBase() = default;

bool CommandBase::IsAConstructor() const {
    return false;
}

WeakValuePtr CommandBase::GetWeakReturnValue() const {
    // GetInto replaces the value it is given, so the undefined value is only
    // made when nothing replaces it.
    WeakValuePtr value;
    // Two things can be missing here, the return property and its implementation; either way the
    // value stays null and is filled in below.
    if (const PropertyBase* property = GetReturnValue(reflection_)) {
        if (PropertyImplBase* impl = GetImplPointer(*property)) {
            impl->GetInto(value);
        }
    }
    // Callers thus get a value object even from a command that declares no return value.
    if (!value) {
        value = MakePooledShared<WeakValue>();
    }
    return value;
}

const std::string& CommandBase::GetCommandName() const {
    return reflection_.name_;
}

std::size_t CommandBase::SizeOfImpl() const {
    return sizeof(CommandBase);
}

void CommandBase::RegisterCommandInfo(std::string name, std::wstring description) {
    reflection_.name_ = std::move(name);
    reflection_.description_ = std::move(description);
}

// Replaces the whole argument list instead of adding to it, so the last call counts. The hook is
// accepted but not used.
void CommandBase::RegisterArgList(const ArgumentList& arguments, ArgListHook /*hook*/) {
    reflection_.arguments_ = arguments;
}

void CommandBase::RegisterArgList(ArgumentList&& arguments, ArgListHook /*hook*/) {
    reflection_.arguments_ = std::move(arguments);
}

void CommandBase::PrintMessage(const std::wstring& text) const {
    Sink().PrintMessage(text);
}

void CommandBase::LogWarningMessage(const std::wstring& text, int level) const {
    Sink().LogWarningMessage(text, level);
}

namespace {

// Commands declare a handful of inputs; one block holds them all.
void MakeRoomForInputs(std::pmr::vector<PropertyBase>& properties) {
    constexpr std::size_t kTypicalInputCount = 4;
    if (properties.empty()) {
        properties.reserve(kTypicalInputCount);
    }
}

// Two properties of one name would make the name mean whichever is found
// first; the declaration is refused instead.
void RefuseSecondOfTheSameName(const ReflectionInfo& info, const PropertyBase& property) {
    const PropertyImplBase* impl = GetImplPointer(property);
    // A property without an implementation has no name to compare, so it passes this check.
    if (impl != nullptr && FindProperty(info, impl->GetName()) != nullptr) {
        throw std::logic_error("command \"" + GetName(info) + "\" declares the property \"" +
                               impl->GetName() + "\" twice");
    }
}

}  // namespace

void CommandBase::Register(const PropertyBase& property) {
    // The check comes before the list is touched, so a refused declaration leaves the command's
    // properties as they were.
    RefuseSecondOfTheSameName(reflection_, property);
    MakeRoomForInputs(reflection_.properties_);
    reflection_.properties_.push_back(property);
}

void CommandBase::Register(PropertyBase&& property) {
    // Must run before the move below, since it reads the name through the property's
    // implementation.
    RefuseSecondOfTheSameName(reflection_, property);
    MakeRoomForInputs(reflection_.properties_);
    reflection_.properties_.push_back(std::move(property));
}

CommandOptionsConstructor::CommandOptionsConstructor(std::shared_ptr<CommandBase> command)
    : command_(std::move(command)), options_(ListResource()) {
    // The wrapped command is read from here on, so a null one is refused before its first use.
    if (!command_) {
        throw std::invalid_argument("options constructor needs a command");
    }
    const ReflectionInfo& info = command_->GetReflectionInfo();
    // Takes over the wrapped command's own name and description, so both commands report the same
    // ones.
    RegisterCommandInfo(ZELCommandsNamespace::GetName(info),
                        ZELCommandsNamespace::GetDescription(info));
    for (const PropertyBase& property : GetProperties(info)) {
        const auto impl = PropertyBase::GetImplsPtr(property);
        // Only optional inputs become options, in the order the command declared them. This
        // happens once, so inputs registered on the command later are not picked up.
        if (impl && GetRequirement(*impl) == PropertyImplBase::OptionalArgument) {
            options_.push_back(impl->CreateOptionsProperty());
        }
    }
    // The options command takes no arguments by position.
    RegisterArgList(ArgumentList(), nullptr);
}

CommandOptionsConstructor::~CommandOptionsConstructor() = default;

// Copies the value each optional input has at this moment into the option of the same name. An
// option whose name is no longer found on the command is left as it is.
void CommandOptionsConstructor::RunImpl() {
    const ReflectionInfo& info = command_->GetReflectionInfo();
    for (StrongTypePropertyBase& option : options_) {
        if (const PropertyBase* property =
                FindProperty(info, ZELCommandsNamespace::GetName(option))) {
            WeakValuePtr value;
            // Needs no null check: FindProperty returns only properties that have an
            // implementation.
            PropertyBase::GetImplsPtr(*property)->GetInto(value);
            SetFrom(option, value);
        }
    }
}

}  // namespace ZELCommandsNamespace
