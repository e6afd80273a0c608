/*
 * Loads the named files one after another and reports on each, as text or as JSON. Results go to
 * one stream and diagnostics to the other, while a single status remembers whether a read failed.
 * An empty list prints nothing and gives 0.
 */
#include "app/InfoCommand.h"

#include "HeadlessCore.h"
#include "TextEncoding.h"
#include "bridge/DocumentStatsText.h"

namespace TavoShell {
namespace {

std::string Utf8(const std::wstring& text) {
    return TavoCore::Utf16ToUtf8(text);
}

}  // namespace

int RunInfo(const std::vector<std::string>& files, bool json, std::FILE* out, std::FILE* errors) {
    int status = 0;
    for (const std::string& file : files) {
        // A core of its own per file: nothing of one file's read reaches the
        // next one's.
        TavoHost::HeadlessCore core;
        std::wstring error;
        bool open = true;
        std::vector<std::wstring> warnings;
        const bool read =
            core.GetSession().LoadFile(TavoCore::Utf8ToUtf16(file), error, open, warnings);
        // Warnings are printed before the result is checked, so those of a failed read show too.
        for (const std::wstring& warning : warnings) {
            std::fprintf(errors, "tavo-shell info: %s: %s\n", file.c_str(), Utf8(warning).c_str());
        }
        const std::string name = JsonString(TavoCore::Utf8ToUtf16(file));
        if (!read) {
            status = 1;
            // Pushes out the buffered results first, so that the error follows them when both
            // streams share a terminal.
            std::fflush(out);
            std::fprintf(errors, "tavo-shell info: %s\n", Utf8(error).c_str());
            if (json) {
                std::fprintf(out, "{\"file\": %s, \"error\": %s}\n", name.c_str(),
                             JsonString(error).c_str());
            }
            continue;
        }
        const TavoHost::DocumentStats stats = core.GetDocumentStats();
        // The + 1 skips the opening brace of StatsJson's text: {"n": 2} for file a becomes
        // {"file": "a", "n": 2}.
        if (json) {
            // The stats' object with the file's name in front.
            std::fprintf(out, "{\"file\": %s, %s\n", name.c_str(), StatsJson(stats).c_str() + 1);
        } else {
            std::fprintf(out, "%s: %s\n", file.c_str(), StatsLine(stats).c_str());
        }
    }
    std::fflush(out);
    return status;
}

}  // namespace TavoShell
