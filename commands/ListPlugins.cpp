#include "ListPlugins.h"

#include <string_view>
#include <vector>

#include "CommandDeclaration.h"
#include "TavoCore/Plugins.h"
#include "TextConversion.h"

namespace Tavo::AppScriptCommands {
namespace {

constexpr std::wstring_view kHeader = L"Type\tName\tDescription:\n";
constexpr std::wstring_view kRule = L"--------------------------------------------------------\n";
// A guess at one entry's length, so that a table of typical entries is
// written into a single allocation.
constexpr std::size_t kTypicalEntryLength = 96;

// One manager's table, with room left for `trailingCapacity` more units.
// Both managers write the same type word: a script module is listed as
// content like any other plug-in.
template <class Factory>
std::wstring PluginTable(const std::vector<Factory*>& plugins, std::size_t trailingCapacity) {
    std::wstring table;
    table.reserve(kHeader.size() + kRule.size() + plugins.size() * kTypicalEntryLength +
                  trailingCapacity);
    table += kHeader;
    table += kRule;
    for (const Factory* plugin : plugins) {
        if (plugin == nullptr) {
            continue;
        }
        const TavoCore::PluginInfo info = plugin->GetInfo();
        table += L"Content\t";
        table += WidenBytes(info.GetName());
        table += L"\t";
        table += info.GetDescription();
        const std::vector<std::string>& products = info.GetProducts();
        if (!products.empty()) {
            table += L"\n\tProducts:\n";
            for (std::size_t i = 0; i < products.size(); ++i) {
                if (i > 0) {
                    table += L"\n";
                }
                table += L"\t";
                table += WidenBytes(products[i]);
            }
        }
        table += L"\n";
    }
    return table;
}

}  // namespace

ListPlugins::ListPlugins() {
    RegisterCommandInfo("ListPlugins",
                        L"Returns information about plug-ins that have been loaded.");
    DeclareReturnProperty<&ListPlugins::returnValue_>(this, L"List of plug-ins.");
    DeclareArguments(this, {});
}

ListPlugins::~ListPlugins() = default;

void ListPlugins::RunImpl() {
    const std::wstring scriptTable =
        PluginTable(TavoCore::ScriptPluginManager::Instance().GetPlugins(), 0);
    std::wstring text =
        PluginTable(TavoCore::PluginManager::Instance().GetPlugins(), scriptTable.size());
    text += scriptTable;
    returnValue_ = std::move(text);
}

}  // namespace Tavo::AppScriptCommands
