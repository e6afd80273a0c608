#include "bridge/ConsoleMessageSink.h"

#include "bridge/WriteLine.h"

namespace TavoShell {
namespace {

// A load's warnings come behind a header line of their own; with every
// warning naming its file, the header says nothing more.
bool IsWarningHeader(const std::wstring& line) {
    const std::wstring tail = L"with the following warnings:";
    return line.size() >= tail.size() &&
           line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void ConsoleMessageSink::PrintMessage(const std::wstring& text) {
    if (!quiet_) {
        WriteLine(out_, text);
    }
}

void ConsoleMessageSink::LogWarningMessage(const std::wstring& text, int /*level*/) {
    const std::wstring prefix = subject_.empty() ? L"Warning: " : L"Warning: " + subject_ + L": ";
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) {
            end = text.size();
        }
        const std::wstring line = text.substr(start, end - start);
        if (line.find_first_not_of(L" \t\r") != std::wstring::npos && !IsWarningHeader(line)) {
            WriteLine(err_, prefix + line);
        }
        start = end + 1;
    }
}

}  // namespace TavoShell
