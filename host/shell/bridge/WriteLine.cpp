/*
 * Converts wide text to UTF-8 and writes it with its line break in one call.
 */
#include "bridge/WriteLine.h"

#include "TextEncoding.h"

namespace TavoShell {

void WriteLine(std::FILE* stream, const std::wstring& text) {
    const std::string utf8 = TavoCore::Utf16ToUtf8(text) + "\n";
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fflush(stream);
}

}  // namespace TavoShell
