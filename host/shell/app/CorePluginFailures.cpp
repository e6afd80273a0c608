/*
 * Gives PluginFailureReport two functions over the installed plug-in loader: one forgets its last
 * error, the other reads it.
 */
#include "app/CorePluginFailures.h"

#include "ScriptPluginLoader.h"
#include "TavoCore/Plugins.h"

namespace TavoShell {
namespace {

// The installed loader, or nullptr when another one (or none) is installed.
TavoHost::ScriptPluginLoader* InstalledLoader() {
    // The pointer form of dynamic_cast answers nullptr for another kind of manager, where a
    // reference would throw.
    try {
        return dynamic_cast<TavoHost::ScriptPluginLoader*>(
            &TavoCore::ScriptPluginManager::Instance());
    } catch (const std::logic_error&) {
        return nullptr;
    }
}

}  // namespace

PluginFailureSource CorePluginFailures() {
    return {[] {
                // Looked up on each call, so a loader installed later is found.
                if (TavoHost::ScriptPluginLoader* loader = InstalledLoader()) {
                    loader->ForgetLastError();
                }
            },
            []() -> std::wstring {
                const TavoHost::ScriptPluginLoader* loader = InstalledLoader();
                return loader != nullptr ? loader->LastError() : std::wstring();
            }};
}

}  // namespace TavoShell
