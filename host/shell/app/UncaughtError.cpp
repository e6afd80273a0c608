/*
 * Lays out an uncaught error for the console by splitting the description and the stack into
 * lines, then indenting what follows the first line.
 */
#include "app/UncaughtError.h"

#include <vector>

namespace TavoShell {
namespace {

// The result has at least one line, even for empty text, which is why the report may take front()
// unchecked. "a\nb" gives "a" and "b"; a final line feed adds an empty last line.
std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(L'\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::wstring::npos) {
            return lines;
        }
        start = end + 1;
    }
}

bool IsFrame(const std::wstring& line) {
    const std::size_t first = line.find_first_not_of(L" \t");
    // A frame must be indented: "    at f" counts, while "at f" in the first column is taken for
    // message text.
    return first != 0 && first != std::wstring::npos && line.compare(first, 3, L"at ") == 0;
}

}  // namespace

std::wstring UncaughtErrorReport(const std::wstring& description, const std::wstring& stack,
                                 bool showStack) {
    const std::vector<std::wstring> lines = Lines(description);
    std::wstring report = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Blank lines of the message are dropped.
        if (!lines[i].empty()) {
            report += L"\n  " + lines[i];
        }
    }
    if (showStack) {
        // The stack text starts with the message again; its frames follow.
        for (const std::wstring& line : Lines(stack)) {
            if (IsFrame(line)) {
                // The frame's own indentation is replaced, so that frames line up at four spaces.
                report += L"\n    " + line.substr(line.find_first_not_of(L" \t"));
            }
        }
    }
    return report;
}

}  // namespace TavoShell
