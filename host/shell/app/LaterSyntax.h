#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace TavoShell {

// The lines, counted from 1, on which a script writes what came after
// ECMAScript 5.1 and the engine refuses: `let`, `const` (which it takes only
// as `var`), `class`, `=>` and template literals. What stands in comments,
// strings and regular expressions does not count.
std::vector<std::size_t> LinesWithLaterSyntax(const std::wstring& text);

// The line that follows the report of the uncaught error `description`
// ("FILE:LINE: Name: message") of the script `sourceName` when it is a
// SyntaxError of that script on one of `lines`; empty otherwise.
std::wstring LaterSyntaxNote(const std::wstring& description, const std::wstring& sourceName,
                             const std::vector<std::size_t>& lines);

}  // namespace TavoShell
