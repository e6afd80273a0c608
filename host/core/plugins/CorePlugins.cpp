/*
 * Makes two entries when the manager is constructed, the reader's before the writer's, and lists
 * them in that order. The manager keeps ownership: GetPlugins hands out plain pointers, good only
 * as long as the manager itself lives.
 */
#include "CorePlugins.h"

#include "SceneLoader.h"
#include "SceneWriter.h"
#include "TavoCoreHost/PluginInfoAccess.h"

namespace TavoHost {

CorePlugins::CorePlugins() {
    components_.push_back(std::make_unique<FixedPluginInfo>(TavoCore::MakePluginInfo(
        "HeadlessFileReader", L"Reads 3D files into the document.", ReadableExtensions())));
    components_.push_back(std::make_unique<FixedPluginInfo>(TavoCore::MakePluginInfo(
        "HeadlessFileWriter", L"Writes the document to 3D files.", WritableExtensions())));
}

std::vector<TavoCore::APluginFactory*> CorePlugins::GetPlugins() {
    std::vector<TavoCore::APluginFactory*> plugins;
    for (const auto& component : components_) {
        plugins.push_back(component.get());
    }
    return plugins;
}

}  // namespace TavoHost
