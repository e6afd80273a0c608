#pragma once

#include <cstddef>
#include <string>

namespace Tavo::AppScriptCommands {

// How many UTF-16 units of a name the module's own texts quote.
inline constexpr std::size_t kShownNameUnits = 1000;

// A name as the module's own texts quote it: whole when it has at most
// kShownNameUnits units; otherwise its first kShownNameUnits units (one less
// where the cut would split a surrogate pair), "..." and its length. A name
// can be as long as a script string, and an error that repeats a huge one
// helps nobody.
inline std::wstring ShownName(const std::wstring& name) {
    if (name.size() <= kShownNameUnits) {
        return name;
    }
    std::size_t cut = kShownNameUnits;
    const wchar_t last = name[cut - 1];
    if (last >= 0xD800 && last <= 0xDBFF) {
        --cut;
    }
    return name.substr(0, cut) + L"... (" + std::to_wstring(name.size()) + L" characters)";
}

}  // namespace Tavo::AppScriptCommands
