#pragma once

#include <string>
#include <string_view>

#include "duktape.h"

namespace TavoShell {

// The engine keeps strings as an extended UTF-8 of their 16-bit code units
// (each unit encoded on its own, surrogates included), so any UTF-16 text,
// even one with a lone surrogate, makes the round trip unchanged.
std::string ToEngineEncoding(std::wstring_view text);
std::wstring FromEngineEncoding(std::string_view bytes);

void PushWide(duk_context* context, std::wstring_view text);
// The string at `index` as UTF-16; any other value is converted to a string
// first (without raising), as String(value) would.
std::wstring ToWide(duk_context* context, duk_idx_t index);

}  // namespace TavoShell
