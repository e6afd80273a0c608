/*
 * Runs the message sink on temporary files in place of the two output streams and compares the
 * text written to them. Confirmations go to the first stream and warnings to the second, as UTF-8.
 * While a subject is set, its warnings are held and counted, and they are written once the subject
 * changes or the sink is destroyed. A test must therefore bring about one of these before it reads
 * back held warnings.
 */
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "bridge/ConsoleMessageSink.h"

namespace TavoShellTest {
namespace {

// A stream whose text the test reads back.
class Captured {
  public:
    Captured() : file_(std::tmpfile()) {}
    // Closing a tmpfile stream also deletes the file. A copy would close the same stream twice,
    // hence the deleted copy operations. The object must outlive the sink that writes to it, so it
    // is declared first.
    ~Captured() { std::fclose(file_); }
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;
    std::FILE* File() const { return file_; }
    std::string Text() const {
        // C requires a flush or a repositioning between writing to a stream and reading from it.
        std::fflush(file_);
        std::rewind(file_);
        std::string text;
        // An int, so that EOF stays distinct from the byte 0xFF.
        for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) {
            text += static_cast<char>(c);
        }
        return text;
    }

  private:
    std::FILE* file_;
};

TEST(ConsoleMessageSink, WarningsTakeOneLineEachAndNameTheirFile) {
    Captured out;
    Captured err;
    TavoShell::ConsoleMessageSink sink(out.File(), err.File());
    sink.SetSubject(L"models/caf\u00e9.obj");
    // A load's warnings: a header of its own behind a newline, then each one.
    sink.LogWarningMessage(L"\nApp.open completed with the following warnings:", 0);
    // The empty line in the middle yields no warning, and the line after it gets the file's name
    // again.
    sink.LogWarningMessage(L"OBJ: no material\n\nsecond line", 0);
    sink.SetSubject(L"");
    sink.LogWarningMessage(L"\"x\" not found", 0);
    EXPECT_EQ(err.Text(),
              "Warning: models/caf\xc3\xa9.obj: OBJ: no material\n"
              "Warning: models/caf\xc3\xa9.obj: second line\n"
              "Warning: \"x\" not found\n");
    EXPECT_EQ(out.Text(), "");
}

TEST(ConsoleMessageSink, OneFilesRepeatedWarningIsPrintedOnceWithItsCount) {
    Captured out;
    Captured err;
    {
        // The inner scope destroys the sink before the text is read; without it the warnings for
        // c.obj would still be held.
        TavoShell::ConsoleMessageSink sink(out.File(), err.File());
        sink.SetSubject(L"a.obj");
        for (int i = 0; i < 15; ++i) {
            sink.LogWarningMessage(L"OBJ: unknown keyword", 0);
        }
        // The second line here raises the 15 from the loop to 16. Held warnings come out in order
        // of first appearance, so "other" follows the counted one.
        sink.LogWarningMessage(L"other\nOBJ: unknown keyword", 0);  // lines of one text too
        sink.SetSubject(L"b.obj");                                  // another file counts afresh
        sink.LogWarningMessage(L"OBJ: unknown keyword", 0);
        sink.SetSubject(L"");
        // Without a file nothing is held or counted.
        sink.LogWarningMessage(L"loose", 0);
        sink.LogWarningMessage(L"loose", 0);
        sink.SetSubject(L"c.obj");
        sink.LogWarningMessage(L"held until the end", 0);
        sink.LogWarningMessage(L"held until the end", 0);
    }
    EXPECT_EQ(err.Text(),
              "Warning: a.obj: OBJ: unknown keyword (16 times)\n"
              "Warning: a.obj: other\n"
              "Warning: b.obj: OBJ: unknown keyword\n"
              "Warning: loose\n"
              "Warning: loose\n"
              "Warning: c.obj: held until the end (2 times)\n");
}

TEST(ConsoleMessageSink, QuietLeavesOutConfirmationsButNotWarnings) {
    Captured out;
    Captured err;
    TavoShell::ConsoleMessageSink sink(out.File(), err.File());
    sink.PrintMessage(L"open! (as Polygon Mesh Document)");
    sink.SetQuiet(true);
    sink.PrintMessage(L"Saved!");
    sink.LogWarningMessage(L"still shown", 0);
    EXPECT_EQ(out.Text(), "open! (as Polygon Mesh Document)\n");
    EXPECT_EQ(err.Text(), "Warning: still shown\n");
}

}  // namespace
}  // namespace TavoShellTest
