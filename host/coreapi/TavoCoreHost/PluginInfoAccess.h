/*
 * Builds a PluginInfo from its name, description and products by writing its fields directly, with
 * a free function as the shorter way to call it.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "TavoCore/Plugins.h"

namespace TavoCore {

// How the host fills in what a plug-in says of itself.
class PluginInfoAccess {
  public:
    // Takes the texts and the list by value, so a caller that passes temporaries or moves its
    // arguments avoids copying them.
    static PluginInfo Make(std::string name, std::wstring description,
                           std::vector<std::string> products) {
        PluginInfo info;
        info.name_ = std::move(name);
        info.description_ = std::move(description);
        info.products_ = std::move(products);
        return info;
    }
};

inline PluginInfo MakePluginInfo(std::string name, std::wstring description,
                                 std::vector<std::string> products) {
    return PluginInfoAccess::Make(std::move(name), std::move(description), std::move(products));
}

}  // namespace TavoCore
