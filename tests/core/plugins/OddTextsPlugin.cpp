// A plug-in whose texts hold line breaks, tabs and bytes that are no UTF-8.
#include "ScriptPlugin.h"

namespace {

const char* const kProducts[] = {"Shapes\nand\tmore", "Bad\xC3", nullptr};

const TavoScriptPluginDescriptor kDescriptor = {
    TAVO_SCRIPT_PLUGIN_API_VERSION,
    "Odd\nName\tWith\xFF\\bytes",
    "First line\nsecond line\r\n\xE2\x80\xA8\xC3\xA9",
    kProducts,
};

}  // namespace

TAVO_SCRIPT_PLUGIN_EXPORT const TavoScriptPluginDescriptor* TavoScriptPluginEntry() {
    return &kDescriptor;
}
