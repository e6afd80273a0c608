/*
 * Keeps one pointer for each process-wide manager and answers the Instance calls from it.
 * Installing swaps the pointer and hands back the former one, so a caller can restore it later.
 * The slots hold plain pointers and delete nothing, so an installed object must outlive its use
 * here.
 */
#include <stdexcept>

#include "TavoCoreHost/Singletons.h"

namespace TavoCore {
namespace {

// The host installs each singleton once at start-up, before any command runs,
// and tests install theirs per test; nothing else touches these slots.
SessionMgr* installedSessionMgr = nullptr;
PluginManager* installedPluginManager = nullptr;
ScriptPluginManager* installedScriptPluginManager = nullptr;

template <class T>
T& Installed(T* impl, const char* name) {
    // An empty slot is reported by name instead of being dereferenced; this also happens after
    // nullptr was installed.
    if (impl == nullptr) {
        throw std::logic_error(std::string(name) +
                               "::Instance called before an implementation was installed");
    }
    return *impl;
}

// Takes the slot by reference, so the assignment changes the global pointer itself, and reads the
// old value before overwriting it.
template <class T>
T* Replace(T*& slot, T* impl) {
    T* previous = slot;
    slot = impl;
    return previous;
}

}  // namespace

SessionMgr& SessionMgr::Instance() {
    return Installed(installedSessionMgr, "SessionMgr");
}
SessionMgr* InstallSessionMgr(SessionMgr* impl) {
    return Replace(installedSessionMgr, impl);
}

PluginManager& PluginManager::Instance() {
    return Installed(installedPluginManager, "PluginManager");
}
PluginManager* InstallPluginManager(PluginManager* impl) {
    return Replace(installedPluginManager, impl);
}

ScriptPluginManager& ScriptPluginManager::Instance() {
    return Installed(installedScriptPluginManager, "ScriptPluginManager");
}
ScriptPluginManager* InstallScriptPluginManager(ScriptPluginManager* impl) {
    return Replace(installedScriptPluginManager, impl);
}

}  // namespace TavoCore
