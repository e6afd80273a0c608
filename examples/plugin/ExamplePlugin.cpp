// An example script plug-in: a library that names itself to the core's
// script plug-in manager through the entry point of ScriptPlugin.h.
#include <cstddef>

#include "ScriptPlugin.h"

namespace {

const char* const kProducts[] = {"ExampleShapes", "ExampleColours", nullptr};

const TavoScriptPluginDescriptor kDescriptor = {
    TAVO_SCRIPT_PLUGIN_API_VERSION,
    "ExampleScriptModule",
    "An example script module that shows the plug-in entry point.",
    kProducts,
};

}  // namespace

TAVO_SCRIPT_PLUGIN_EXPORT const TavoScriptPluginDescriptor* TavoScriptPluginEntry() {
    return &kDescriptor;
}
