#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tavo::AppScriptCommands {

// A wide text that becomes the text of a thrown error. Units 0 to 255 keep
// their value as one byte, so that Latin-1 texts arrive as they are, except
// the control characters (0 to 31 and 127 to 159): those and every wider
// unit become '?'. So nothing in a name can end the text early (as a NUL
// would, or a wider unit whose low byte is 0) or act on the user's terminal
// (an escape sequence, a carriage return that overwrites the line).
inline std::string NarrowToLatin1(std::wstring_view text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (wchar_t unit : text) {
        const auto code = static_cast<std::uint32_t>(unit);
        const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
        narrow += code <= 0xFF && !control ? static_cast<char>(code) : '?';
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
