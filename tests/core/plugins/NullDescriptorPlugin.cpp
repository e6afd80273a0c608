// A library whose entry point exists but describes no plug-in.
#include "ScriptPlugin.h"

TAVO_SCRIPT_PLUGIN_EXPORT const TavoScriptPluginDescriptor* TavoScriptPluginEntry() {
    return nullptr;
}
