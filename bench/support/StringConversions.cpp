/*
 * Measures one string conversion per call on a text of the requested length. The wide text and its
 * encoded form are kept between calls and rebuilt only when the length changes, so repeated calls
 * time the conversion alone.
 */
#include "StringConversions.h"

#include <stdexcept>

#include "engine/EngineStrings.h"

namespace TavoBench {
namespace {

// The letters in turn: a plain ASCII text, as most texts of scripts are.
std::wstring Text(std::size_t units) {
    static std::wstring text;
    if (text.size() != units) {
        text.resize(units);
        for (std::size_t i = 0; i < units; ++i) {
            // The letters repeat after 26, so index 27 gives 'b'.
            text[i] = static_cast<wchar_t>(L'a' + i % 26);
        }
    }
    return text;
}

}  // namespace

std::size_t ConvertOnce(const std::string& conversion, std::size_t units) {
    static std::wstring wide;
    static std::string bytes;
    if (wide.size() != units) {
        wide = Text(units);
        // Encoded from the same text, so both directions work on equal content.
        bytes = TavoShell::ToEngineEncoding(wide);
    }
    if (conversion == "toEngine") {
        return TavoShell::ToEngineEncoding(wide).size();
    }
    if (conversion == "fromEngine") {
        return TavoShell::FromEngineEncoding(bytes).size();
    }
    if (conversion == "copy") {
        return std::wstring(wide).size();
    }
    // Reached only by a name that matches none of the above.
    throw std::invalid_argument("no conversion " + conversion);
}

}  // namespace TavoBench
