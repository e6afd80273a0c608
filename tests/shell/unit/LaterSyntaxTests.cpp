/*
 * Checks a scanner that lists the script lines using syntax newer than ECMAScript 5.1, and the
 * note that explains a syntax error on such a line. The first yields line numbers and the second
 * takes such a list, together with the engine's error text and the script's name.
 */
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextEncoding.h"
#include "app/LaterSyntax.h"

namespace TavoShellTest {
namespace {

using Lines = std::vector<std::size_t>;
using TavoShell::LaterSyntaxNote;
using TavoShell::LinesWithLaterSyntax;

TEST(LaterSyntax, FindsTheLinesThatWriteWhatCameAfterEcmaScript51) {
    struct Case {
        const wchar_t* script;
        Lines lines;
    };
    const Case cases[] = {
        {L"let x = 1;", {1}},
        {L"var a = 1;\nconst b = 2;\nvar f = (c) =>\n  c;", {2, 3, 4}},
        // The engine may name the line of the token that follows.
        {L"var f = (a) =>\n\n  // the body\n  a;\nvar g;", {1, 4}},
        {L"class A {}\nvar t = `one\ntwo`; let y;", {1, 2, 3}},
        {L"var s = `${a} and \\` still` + 'let'; var u = 1;\nlet z;", {1, 2}},
        // Comments, strings and regular expressions do not count, nor do
        // property names, nor words that only hold the letters.
        {L"// let x\n/* class\n => */ var s = 'let =>', d = \"`\";\n"
         L"var r = /=>`/g, q = x / 2 / 3; var letter, classy, constant;\n"
         L"o.class = { let: 1, const : 2 };",
         {}},
        {L"var r = /[/`]/; let after;", {1}},
        {L"if (x) return /`/.test(y)\nlet z", {2}},
        // A string left open ends with its line, and cannot hide the next one.
        {L"var s = 'open\nlet x;", {2}},
        {L"var s = 'continued \\\nline'; let x;", {2}},
        {L"/* unclosed", {}},
        {L"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LinesWithLaterSyntax(c.script), c.lines) << TavoCore::Utf16ToUtf8(c.script);
    }
}

TEST(LaterSyntax, TheNoteFollowsOnlyASyntaxErrorOfTheScriptOnSuchALine) {
    // The numbers are chosen to catch comparison by digits: 1 is the beginning of 14, and 24
    // shares digits with both entries, yet neither may match.
    const Lines lines = {2, 14};
    struct Case {
        const wchar_t* description;
        bool noted;
    };
    const Case cases[] = {
        {L"a.js:2: SyntaxError: unterminated statement (line 2)", true},
        {L"a.js:14: SyntaxError: parse error (line 14)", true},
        {L"a.js:3: SyntaxError: parse error (line 3)", false},
        {L"a.js:1: SyntaxError: parse error (line 1)", false},
        {L"a.js:2: TypeError: not a function", false},
        {L"b.js:2: SyntaxError: parse error (line 2)", false},
        {L"a.js:24: SyntaxError: parse error (line 24)", false},
        {L"a.js: uncaught exception: SyntaxError", false},
        {L"a.js:2", false},
    };
    for (const Case& c : cases) {
        const std::wstring note = LaterSyntaxNote(c.description, L"a.js", lines);
        EXPECT_EQ(!note.empty(), c.noted) << TavoCore::Utf16ToUtf8(c.description);
        if (c.noted) {
            // Only this phrase is required, so the rest of the note can be reworded freely.
            EXPECT_NE(note.find(L"ECMAScript 5.1"), std::wstring::npos);
        }
    }
}

}  // namespace
}  // namespace TavoShellTest
