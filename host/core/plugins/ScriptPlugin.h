/* The entry point of a script plug-in of the headless core.
 *
 * A script plug-in is a shared library that exports, with C linkage, one
 * function named TavoScriptPluginEntry returning a pointer to a descriptor
 * that stays valid while the library is loaded:
 *
 *     static const char* const products[] = {"Widgets", NULL};
 *     static const TavoScriptPluginDescriptor descriptor = {
 *         TAVO_SCRIPT_PLUGIN_API_VERSION, "WidgetScripts", "Widget helpers", products};
 *     TAVO_SCRIPT_PLUGIN_EXPORT const TavoScriptPluginDescriptor* TavoScriptPluginEntry(void) {
 *         return &descriptor;
 *     }
 *
 * The core copies the texts when it loads the library; it refuses the
 * library when the function is missing or answers NULL, when apiVersion is
 * not TAVO_SCRIPT_PLUGIN_API_VERSION, or when name is NULL or empty.
 */
#ifndef TAVO_SCRIPT_PLUGIN_H
#define TAVO_SCRIPT_PLUGIN_H

#define TAVO_SCRIPT_PLUGIN_API_VERSION 1u
#define TAVO_SCRIPT_PLUGIN_ENTRY_NAME "TavoScriptPluginEntry"

#ifdef __cplusplus
#define TAVO_SCRIPT_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
extern "C" {
#else
#define TAVO_SCRIPT_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

typedef struct TavoScriptPluginDescriptor {
    unsigned apiVersion;         /* TAVO_SCRIPT_PLUGIN_API_VERSION */
    const char* name;            /* required; unique among loaded plug-ins */
    const char* description;     /* UTF-8; may be NULL */
    const char* const* products; /* NULL-terminated list; the list may be NULL */
} TavoScriptPluginDescriptor;

typedef const TavoScriptPluginDescriptor* (*TavoScriptPluginEntryFunction)(void);

#ifdef __cplusplus
}
#endif

#endif /* TAVO_SCRIPT_PLUGIN_H */
