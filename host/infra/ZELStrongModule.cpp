/*
 * Keeps a module's command registrations and the help texts that the whole process shares.
 * Initialize runs the module's registration routine once; that routine calls Register for its
 * commands, and Register checks each prototype and copies its declaration into a
 * RegisteredCommand. Later lookups read those copies and need no prototype. The help texts sit in
 * a separate registry guarded by its own mutex, while the list of commands has no lock here.
 */
#include "ZELCommands/ZELStrongModule.h"

#include <map>
#include <mutex>
#include <stdexcept>

#include "ZELCommandsHost/CommandAccess.h"
#include "ZELCommandsHost/ModuleAccess.h"
#include "ZELCommandsHost/PropertyAccess.h"

namespace ZELCommandsNamespace {
namespace {

// `mutex` guards `texts`; hold it for every read or change of the map.
struct HelpRegistry {
    std::mutex mutex;
    std::map<std::wstring, std::wstring> texts;
};

// A function-local static, so the registry exists from the first use on, whichever module asks
// first, and C++ makes its construction thread-safe.
HelpRegistry& Help() {
    static HelpRegistry registry;
    return registry;
}

// Copies the names and texts, but keeps the strong type as an address, which stays valid because
// strong types are singletons.
PropertyInfo Describe(const PropertyBase& property) {
    const auto impl = PropertyBase::GetImplsPtr(property);
    if (!impl) {
        throw std::logic_error("a registered command declared a property without implementation");
    }
    return PropertyInfo{impl->GetName(),     impl->GetDescription(), GetDetailedDescription(*impl),
                        GetDirection(*impl), GetRequirement(*impl),  &impl->GetStrongType()};
}

// A second command of one name, or an argument that names no property,
// would leave a script call with two meanings or none; registration refuses
// them at once rather than letting the first call find out. (A second
// property of one name never gets this far: CommandBase refuses it.) An
// options constructor carries the name of its command and is told apart by
// its kind.
void RefuseContradictions(const std::vector<RegisteredCommand>& registered,
                          const ReflectionInfo& info, bool isConstructor) {
    // A reference into `info`, so it lasts as long as the prototype's declaration.
    const std::string& name = GetName(info);
    for (const RegisteredCommand& command : registered) {
        // Both the name and the kind must match: a command "Open" and an options constructor
        // "Open" can stand side by side, but a second command "Open" is refused.
        if (command.isConstructor == isConstructor && command.name == name) {
            throw std::logic_error("command \"" + name + "\" is registered twice");
        }
    }
    for (const std::string& argument : GetArguments(info)) {
        if (FindProperty(info, argument) == nullptr) {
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
      startupScript_(startupScript),
      registrations_(std::make_unique<Registrations>()) {}

ZELStrongModule::~ZELStrongModule() = default;

// Later calls do nothing. The flag is set before the routine runs, so a nested call returns at
// once, and a routine that throws is not run again.
void ZELStrongModule::Initialize() {
    if (initialized_) {
        return;
    }
    initialized_ = true;
    if (registration_ != nullptr) {
        registration_(*this);
    }
}

// The entry is checked and built in full before it joins the list, so an exception on the way
// leaves the registered commands as they were.
void ZELStrongModule::Register(const CommandBase& prototype, CommandFactory factory) {
    if (factory == nullptr) {
        throw std::invalid_argument("a command registration needs a factory");
    }
    const ReflectionInfo& info = prototype.GetReflectionInfo();
    std::vector<RegisteredCommand>& commands = registrations_->commands;
    RefuseContradictions(commands, info, prototype.IsAConstructor());
    const auto& arguments = GetArguments(info);
    // The field order must follow RegisteredCommand, as this is aggregate initialisation.
    // Properties and the return value start empty and are filled below.
    RegisteredCommand entry{GetName(info),
                            GetDescription(info),
                            {},
                            std::nullopt,
                            std::vector<std::string>(arguments.begin(), arguments.end()),
                            prototype.IsAConstructor(),
                            factory};
    entry.properties.reserve(GetProperties(info).size());
    for (const PropertyBase& property : GetProperties(info)) {
        entry.properties.push_back(Describe(property));
    }
    // A command without a result leaves `returnValue` as nullopt.
    if (const PropertyBase* returnValue = GetReturnValue(info)) {
        entry.returnValue = Describe(*returnValue);
    }
    commands.push_back(std::move(entry));
}

// Options constructors are passed over because they share their command's name. The pointer leads
// into the module's vector, so a later Register may invalidate it; nullptr means no such command.
const RegisteredCommand* FindCommand(const ZELStrongModule& module, const std::string& name) {
    for (const RegisteredCommand& command : GetCommands(module)) {
        if (!command.isConstructor && command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

// The provider runs on each call; a module without one gives an empty string.
std::wstring GetStartupScript(const ZELStrongModule& module) {
    const StartupScriptProvider provider = ModuleAccess::GetStartupScriptProvider(module);
    return provider != nullptr ? provider() : std::wstring();
}

// Returns a copy made under the lock, so the text stays valid when another thread replaces or
// clears it. An unknown extension gives an empty string, just as an entry with empty help does.
std::wstring ZELStrongModule::FindExtensionHelpString(const std::wstring& extension) {
    HelpRegistry& registry = Help();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto found = registry.texts.find(extension);
    return found == registry.texts.end() ? std::wstring() : found->second;
}

void SetExtensionHelpString(const std::wstring& extension, const std::wstring& help) {
    HelpRegistry& registry = Help();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // A second text for the same extension replaces the first.
    registry.texts[extension] = help;
}

// Drops the texts of all modules, since they share the one registry.
void ClearExtensionHelpStrings() {
    HelpRegistry& registry = Help();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.texts.clear();
}

}  // namespace ZELCommandsNamespace
