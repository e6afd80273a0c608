#pragma once

#include <string>

namespace TavoShell {

// What the shell prints for an uncaught error: the engine's description
// ("FILE:LINE: Name: message") with the message's first line on the first
// line and every further line indented beneath it; with `stack` (the
// error's own stack text) and `showStack`, the stack's frames follow.
std::wstring UncaughtErrorReport(const std::wstring& description, const std::wstring& stack,
                                 bool showStack);

}  // namespace TavoShell
