#include "ZELCommands/ZELStrongModule.h"

#include <map>
#include <mutex>
#include <stdexcept>

namespace ZELCommandsNamespace {
namespace {

struct HelpRegistry {
    std::mutex mutex;
    std::map<std::wstring, std::wstring> texts;
};

HelpRegistry& Help() {
    static HelpRegistry registry;
    return registry;
}

PropertyInfo Describe(const PropertyBase& property) {
    const auto impl = PropertyBase::GetImplsPtr(property);
    if (!impl) {
        throw std::logic_error("a registered command declared a property without implementation");
    }
    return PropertyInfo{
        impl->GetName(),      impl->GetDescription(), impl->GetDetailedDescription(),
        impl->GetDirection(), impl->GetRequirement(), &impl->GetStrongType()};
}

// A second command of one name, or an argument that names no property,
// would leave a script call with two meanings or none; registration refuses
// them at once rather than letting the first call find out. (A second
// property of one name never gets this far: CommandBase refuses it.) An
// options constructor carries the name of its command and is told apart by
// its kind.
void RefuseContradictions(const std::vector<RegisteredCommand>& registered,
                          const ReflectionInfo& info, bool isConstructor) {
    const std::string& name = info.GetName();
    for (const RegisteredCommand& command : registered) {
        if (command.isConstructor == isConstructor && command.name == name) {
            throw std::logic_error("command \"" + name + "\" is registered twice");
        }
    }
    for (const std::string& argument : info.GetArguments()) {
        if (info.FindProperty(argument) == nullptr) {
            throw std::logic_error("command \"" + name + "\" lists the argument \"" + argument +
                                   "\", which names no declared property");
        }
    }
}

}  // namespace

ZELStrongModule::ZELStrongModule(const std::string& name, const std::wstring& description,
                                 const std::string& scriptNamespace,
                                 RegistrationRoutine registration,
                                 StartupScriptProvider startupScript)
    : name_(name),
      description_(description),
      namespace_(scriptNamespace),
      registration_(registration),
      startupScript_(startupScript) {}

ZELStrongModule::~ZELStrongModule() = default;

void ZELStrongModule::Initialize() {
    if (initialized_) {
        return;
    }
    initialized_ = true;
    if (registration_ != nullptr) {
        registration_(*this);
    }
}

void ZELStrongModule::Register(const CommandBase& prototype, CommandFactory factory) {
    if (factory == nullptr) {
        throw std::invalid_argument("a command registration needs a factory");
    }
    const ReflectionInfo& info = prototype.GetReflectionInfo();
    RefuseContradictions(commands_, info, prototype.IsAConstructor());
    RegisteredCommand entry{info.GetName(),      info.GetDescription(),      {},     std::nullopt,
                            info.GetArguments(), prototype.IsAConstructor(), factory};
    entry.properties.reserve(info.GetProperties().size());
    for (const PropertyBase& property : info.GetProperties()) {
        entry.properties.push_back(Describe(property));
    }
    if (const PropertyBase* returnValue = info.GetReturnValue()) {
        entry.returnValue = Describe(*returnValue);
    }
    commands_.push_back(std::move(entry));
}

const RegisteredCommand* ZELStrongModule::FindCommand(const std::string& name) const {
    for (const RegisteredCommand& command : commands_) {
        if (!command.isConstructor && command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

std::wstring ZELStrongModule::GetStartupScript() const {
    return startupScript_ != nullptr ? startupScript_() : std::wstring();
}

std::wstring ZELStrongModule::FindExtensionHelpString(const std::wstring& extension) {
    HelpRegistry& registry = Help();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto found = registry.texts.find(extension);
    return found == registry.texts.end() ? std::wstring() : found->second;
}

void ZELStrongModule::SetExtensionHelpString(const std::wstring& extension,
                                             const std::wstring& help) {
    HelpRegistry& registry = Help();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.texts[extension] = help;
}

void ZELStrongModule::ClearExtensionHelpStrings() {
    HelpRegistry& registry = Help();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.texts.clear();
}

}  // namespace ZELCommandsNamespace
