#pragma once

#include <cstddef>
#include <string>

namespace Tavo::AppScriptCommands {

// How many UTF-16 units of a name the module's own texts quote.
inline constexpr std::size_t kShownNameUnits = 1000;

// A name as the module's own texts quote it: whole when it has at most
// kShownNameUnits units; otherwise its first and its last kShownNameUnits / 2
// units around "... (N characters) ...", N being its length, each part one
// unit shorter where its cut would split a surrogate pair. The end stays, so
// the file's own name and extension are seen. A name can be as long as a
// script string, and an error that repeats a huge one helps nobody.
inline std::wstring ShownName(const std::wstring& name) {
    if (name.size() <= kShownNameUnits) {
        return name;
    }
    const auto isHigh = [](wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    const auto isLow = [](wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    std::size_t headEnd = kShownNameUnits / 2;
    if (isHigh(name[headEnd - 1]) && isLow(name[headEnd])) {
        --headEnd;
    }
    std::size_t tailStart = name.size() - kShownNameUnits / 2;
    if (isLow(name[tailStart]) && isHigh(name[tailStart - 1])) {
        ++tailStart;
    }
    return name.substr(0, headEnd) + L"... (" + std::to_wstring(name.size()) + L" characters) ..." +
           name.substr(tailStart);
}

}  // namespace Tavo::AppScriptCommands
