/*
 * Splits each warning into lines and, while a subject file is set, holds them so that repeats are
 * counted instead of printed again. Without a subject a line goes out at once. SetSubject and the
 * destructor flush what is held, so a file's warnings appear when the subject is next set, not
 * while they arise.
 */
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

ConsoleMessageSink::~ConsoleMessageSink() {
    PrintHeldWarnings();
}

void ConsoleMessageSink::SetSubject(const std::wstring& file) {
    // Held lines go out before the subject changes: with an empty subject Report writes directly,
    // and new lines would overtake the old ones.
    PrintHeldWarnings();
    subject_ = file;
}

void ConsoleMessageSink::PrintHeldWarnings() {
    for (const HeldWarning& warning : held_) {
        WriteLine(err_, warning.count == 1
                            ? warning.line
                            : warning.line + L" (" + std::to_wstring(warning.count) + L" times)");
    }
    held_.clear();
    heldIndex_.clear();
}

void ConsoleMessageSink::PrintMessage(const std::wstring& text) {
    if (!quiet_) {
        WriteLine(out_, text);
    }
}

void ConsoleMessageSink::Report(std::wstring line) {
    if (subject_.empty()) {
        WriteLine(err_, line);
        return;
    }
    // held_.size() is the place that push_back fills next; an equal line leaves the map alone and
    // finds its old place. A, B, A is held as A twice and B once.
    const auto [place, added] = heldIndex_.emplace(line, held_.size());
    if (added) {
        held_.push_back({std::move(line), 1});
    } else {
        ++held_[place->second].count;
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
            Report(prefix + line);
        }
        start = end + 1;
    }
}

}  // namespace TavoShell
