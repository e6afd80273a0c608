#pragma once

#include <string>
#include <string_view>

#include "TavoCore/Export.h"

namespace TavoCore {

// Conversions at the host's edges. Wide strings hold UTF-16 code units, one
// per element. Ill-formed input (a lone surrogate, a bad UTF-8 sequence)
// becomes U+FFFD, so every conversion succeeds.
TAVO_API std::string Utf16ToUtf8(std::wstring_view text);
TAVO_API std::wstring Utf8ToUtf16(std::string_view text);

}  // namespace TavoCore
