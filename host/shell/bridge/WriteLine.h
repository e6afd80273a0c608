#pragma once

#include <cstdio>
#include <string>

namespace TavoShell {

// Writes `text` and a line break to `stream` as UTF-8 and flushes it: script
// output, command messages and errors interleave, and must stay in order.
void WriteLine(std::FILE* stream, const std::wstring& text);

}  // namespace TavoShell
