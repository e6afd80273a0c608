/*
 * Copies an exception's text and cuts the copy to a byte limit; zero or a negative limit empties
 * it.
 */
#include "TruncateExceptionMessage.h"

namespace Tavo::AppScriptCommands {

std::string TruncateExceptionMessage(const std::exception& error, int maxLength) {
    std::string text = error.what();
    const std::size_t limit = maxLength > 0 ? static_cast<std::size_t>(maxLength) : 0;
    if (text.size() > limit) {
        text.resize(limit);
    }
    return text;
}

}  // namespace Tavo::AppScriptCommands
