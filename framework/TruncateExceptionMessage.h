#pragma once

#include <exception>
#include <string>

namespace Tavo::AppScriptCommands {

// The longest error text that the setter and getter functions deliver.
inline constexpr int kMaxTranslatedErrorLength = 2010;

// The exception's what() text, cut to `maxLength` characters when longer.
std::string TruncateExceptionMessage(const std::exception& error, int maxLength);

}  // namespace Tavo::AppScriptCommands
