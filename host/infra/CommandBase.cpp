#include "ZELCommands/CommandBase.h"

#include <stdexcept>
#include <utility>

namespace ZELCommandsNamespace {
namespace {

IMessageSink* installedSink = nullptr;

IMessageSink& Sink() {
    if (installedSink == nullptr) {
        throw std::logic_error("no message sink installed for command messages");
    }
    return *installedSink;
}

}  // namespace

IMessageSink::~IMessageSink() = default;

IMessageSink* InstallMessageSink(IMessageSink* sink) {
    IMessageSink* previous = installedSink;
    installedSink = sink;
    return previous;
}

void ReflectionInfo::RegisterReturnValue(const PropertyBase& property) {
    returnValue_ = property;
}

bool ReflectionInfo::ContainsOptionalProperties() const {
    for (const PropertyBase& property : properties_) {
        const auto impl = PropertyBase::GetImplsPtr(property);
        if (impl && impl->GetRequirement() == PropertyImplBase::OptionalArgument) {
            return true;
        }
    }
    return false;
}

const PropertyBase* ReflectionInfo::GetReturnValue() const {
    return returnValue_ ? &*returnValue_ : nullptr;
}

const PropertyBase* ReflectionInfo::FindProperty(const std::string& name) const {
    for (const PropertyBase& property : properties_) {
        const auto impl = PropertyBase::GetImplsPtr(property);
        if (impl && impl->GetName() == name) {
            return &property;
        }
    }
    return nullptr;
}

CommandBase::CommandBase() = default;
CommandBase::~CommandBase() = default;

bool CommandBase::IsAConstructor() const { return false; }

WeakValuePtr CommandBase::GetWeakReturnValue() const {
    WeakValuePtr value = std::make_shared<WeakValue>();
    if (const PropertyBase* property = reflection_.GetReturnValue()) {
        if (const auto impl = PropertyBase::GetImplsPtr(*property)) {
            impl->GetInto(value);
        }
    }
    return value;
}

const std::string& CommandBase::GetCommandName() const { return reflection_.name_; }

std::size_t CommandBase::SizeOfImpl() const { return sizeof(CommandBase); }

void CommandBase::RegisterCommandInfo(const std::string& name, const std::wstring& description) {
    reflection_.name_ = name;
    reflection_.description_ = description;
}

void CommandBase::RegisterArgList(const ArgumentList& arguments, ArgListHook /*hook*/) {
    reflection_.arguments_ = arguments;
}

void CommandBase::PrintMessage(const std::wstring& text) const { Sink().PrintMessage(text); }

void CommandBase::LogWarningMessage(const std::wstring& text, int level) const {
    Sink().LogWarningMessage(text, level);
}

void CommandBase::Register(const PropertyBase& property) {
    reflection_.properties_.push_back(property);
}

CommandOptionsConstructor::CommandOptionsConstructor(std::shared_ptr<CommandBase> command)
    : command_(std::move(command)) {
    if (!command_) {
        throw std::invalid_argument("options constructor needs a command");
    }
    const ReflectionInfo& info = command_->GetReflectionInfo();
    RegisterCommandInfo(info.GetName(), info.GetDescription());
    for (const PropertyBase& property : info.GetProperties()) {
        const auto impl = PropertyBase::GetImplsPtr(property);
        if (impl && impl->GetRequirement() == PropertyImplBase::OptionalArgument) {
            options_.push_back(impl->CreateOptionsProperty());
        }
    }
    RegisterArgList(ArgumentList(), nullptr);
}

CommandOptionsConstructor::~CommandOptionsConstructor() = default;

void CommandOptionsConstructor::RunImpl() {
    const ReflectionInfo& info = command_->GetReflectionInfo();
    for (StrongTypePropertyBase& option : options_) {
        if (const PropertyBase* property = info.FindProperty(option.GetName())) {
            WeakValuePtr value;
            PropertyBase::GetImplsPtr(*property)->GetInto(value);
            option.SetFrom(value);
        }
    }
}

}  // namespace ZELCommandsNamespace
