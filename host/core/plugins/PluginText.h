#pragma once

#include <string>
#include <string_view>

namespace TavoHost {

// A text a plug-in gives about itself (name, description, product), made
// safe for one line of a listing: line breaks, tabs and other control
// characters become escapes ("\n", "\t", "\r", "\x07", "\u2028"), so does
// every byte that is not part of valid UTF-8 ("\xFF"), and a backslash is
// doubled so that no escape is ambiguous. Valid UTF-8 otherwise stays.
std::string EscapedPluginText(std::string_view bytes);

}  // namespace TavoHost
