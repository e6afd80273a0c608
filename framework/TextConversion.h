#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tavo::AppScriptCommands {

// A wide text that becomes the text of a thrown error. Units 0 to 255 keep
// their value as one byte, so that Latin-1 texts arrive as they are; every
// wider unit becomes '?', which cannot end the text early (as a NUL would) or
// act as a control character on the user's terminal.
inline std::string NarrowToLatin1(std::wstring_view text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t unit : text) {
        const auto code = static_cast<std::uint32_t>(unit);
        narrow += code <= 0xFF ? static_cast<char>(code) : '?';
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
