// A library whose entry point throws instead of answering.
#include <stdexcept>

#include "ScriptPlugin.h"

TAVO_SCRIPT_PLUGIN_EXPORT const TavoScriptPluginDescriptor* TavoScriptPluginEntry() {
    throw std::runtime_error("the entry point\nrefuses");
}
