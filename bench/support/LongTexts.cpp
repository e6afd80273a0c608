/*
 * Calls two commands whose work depends on an item count set in the core beforehand. The count
 * last set is remembered for each, so repeated calls with the same count measure the command
 * without the setup.
 */
#include "LongTexts.h"

#include <vector>

#include "BenchEnvironment.h"
#include "CommandCalls.h"

namespace TavoBench {
namespace {

using ZELCommandsNamespace::WeakValue;

// Both start at zero, so a first call with count 0 leaves the core as it is.
std::size_t pluginCount = 0;
std::size_t matchCount = 0;

}  // namespace

std::size_t ListPluginsOnce(std::size_t count) {
    BenchEnvironment& environment = Environment();
    if (count != pluginCount) {
        environment.core.SetPluginCount(count);
        pluginCount = count;
    }
    // Static, so the lookup is paid on the first call only.
    static const auto& command = RequireCommand(environment.module.Module(), "ListPlugins");
    return CallCommand(command, {});
}

std::size_t FindExtensionsOnce(std::size_t count) {
    BenchEnvironment& environment = Environment();
    if (count != matchCount) {
        environment.core.SetExtensionMatchCount(count);
        matchCount = count;
    }
    static const auto& command = RequireCommand(environment.module.Module(), "FindExtensions");
    static const std::vector<WeakValue> arguments{WeakValue(std::wstring(L"Docs."))};
    return CallCommand(command, arguments);
}

}  // namespace TavoBench
