#include "bridge/ConsoleMessageSink.h"

#include "bridge/WriteLine.h"

namespace TavoShell {

void ConsoleMessageSink::PrintMessage(const std::wstring& text) {
    WriteLine(out_, text);
}

void ConsoleMessageSink::LogWarningMessage(const std::wstring& text, int /*level*/) {
    WriteLine(err_, L"Warning: " + text);
}

}  // namespace TavoShell
