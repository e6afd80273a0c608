#include "bridge/ConsoleMessageSink.h"

#include "TextEncoding.h"

namespace TavoShell {
namespace {

void WriteLine(std::FILE* stream, const std::wstring& text) {
    const std::string utf8 = TavoCore::Utf16ToUtf8(text) + "\n";
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    // Script output and command messages interleave; keep them in order.
    std::fflush(stream);
}

}  // namespace

void ConsoleMessageSink::PrintMessage(const std::wstring& text) {
    WriteLine(out_, text);
}

void ConsoleMessageSink::LogWarningMessage(const std::wstring& text, int /*level*/) {
    WriteLine(err_, L"Warning: " + text);
}

}  // namespace TavoShell
