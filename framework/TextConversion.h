#pragma once

#include <string>
#include <string_view>

namespace Tavo::AppScriptCommands {

// A wide text that becomes the text of a thrown error: each UTF-16 code unit
// becomes the 8-bit character of its low byte.
inline std::string NarrowToLowBytes(std::wstring_view text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t unit : text) {
        narrow += static_cast<char>(static_cast<unsigned char>(unit & 0xFF));
    }
    return narrow;
}

// A narrow text that becomes part of a wide result: each byte becomes one
// code unit of the same value, so 0 to 127 keep their codes.
inline std::wstring WidenBytes(std::string_view text) {
    std::wstring wide;
    wide.reserve(text.size());
    for (char c : text) {
        wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return wide;
}

}  // namespace Tavo::AppScriptCommands
