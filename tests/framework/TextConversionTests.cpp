/*
 * Pins down three text helpers with tables of inputs and exact expected outputs: narrowing wide
 * text to one byte per unit, widening bytes back to units, and shortening long names for display.
 * The tables concentrate on the limits, where one unit more or less changes the result.
 */
#include <string>

#include <gtest/gtest.h>

#include "ShownName.h"
#include "TextConversion.h"

namespace {

using Tavo::AppScriptCommands::NarrowToLatin1;
using Tavo::AppScriptCommands::ShownName;
using Tavo::AppScriptCommands::WidenBytes;

TEST(NarrowToLatin1Test, KeepsPrintableUnitsUpTo255AndTurnsTheOthersIntoAQuestionMark) {
    struct Case {
        wchar_t unit;
        char expected;
    };
    const Case cases[] = {
        {wchar_t(0x20), ' '},
        {wchar_t(0x41), 'A'},
        {wchar_t(0x7E), '~'},
        {wchar_t(0xA0), '\xA0'},
        {wchar_t(0xE9), '\xE9'},
        {wchar_t(0xFF), '\xFF'},
        // Control characters: a NUL would end the text, the others act on a terminal.
        {wchar_t(0x00), '?'},
        {wchar_t(0x07), '?'},
        {wchar_t(0x0A), '?'},
        {wchar_t(0x0D), '?'},
        {wchar_t(0x1B), '?'},
        {wchar_t(0x1F), '?'},
        {wchar_t(0x7F), '?'},
        {wchar_t(0x80), '?'},
        {wchar_t(0x9B), '?'},
        {wchar_t(0x9F), '?'},
        // Wider units.
        {wchar_t(0x100), '?'},  // its low byte would be a NUL
        {wchar_t(0x11B), '?'},  // its low byte would be an escape
        {wchar_t(0x4E00), '?'},
        {wchar_t(0xD83D), '?'},
        {wchar_t(0xDE00), '?'},
    };
    for (const Case& c : cases) {
        // The cast to int makes the trace show the unit's code as a number.
        SCOPED_TRACE(testing::Message() << "unit 0x" << std::hex << int(c.unit));
        // The brackets prove that the unit turns into exactly one character and that its
        // neighbours survive; a result cut at a NUL would lack the closing one.
        const std::string narrow = NarrowToLatin1(std::wstring{L'<', c.unit, L'>'});
        EXPECT_EQ(narrow, std::string({'<', c.expected, '>'}));
    }
    // A NUL of the text itself does not cut what follows it.
    EXPECT_EQ(NarrowToLatin1(std::wstring(L"a\0b", 3)), "a?b");
}

// Bytes from 0x80 up must widen as unsigned: where char is signed, a direct conversion of 0xFF
// would extend the sign and not give 0xFF. The length of 5 keeps the embedded NUL.
TEST(WidenBytesTest, EachByteBecomesTheUnitOfItsValue) {
    EXPECT_EQ(WidenBytes(std::string("A\0\x7F\x80\xFF", 5)),
              (std::wstring{L'A', L'\0', wchar_t(0x7F), wchar_t(0x80), wchar_t(0xFF)}));
}

TEST(ShownNameTest, LongNamesKeepTheirFirstAndLastUnitsWithoutSplittingAPair) {
    // Two surrogate units that together form one character, written separately so that they count
    // as two units whatever the width of wchar_t.
    const wchar_t high = wchar_t(0xD83D);
    const wchar_t low = wchar_t(0xDE00);
    const std::wstring pair{high, low};
    const std::wstring head(500, L'h');
    const std::wstring tail(500, L't');
    // The number in the middle is the length of the whole name, not of the part left out.
    auto shortened = [](const std::wstring& first, std::size_t length, const std::wstring& last) {
        return first + L"... (" + std::to_wstring(length) + L" characters) ..." + last;
    };
    struct Case {
        const char* label;
        std::wstring name;
        std::wstring expected;
    };
    // Up to 1000 units a name stays whole; beyond that 500 remain at each end. A pair lying across
    // a cut is dropped entirely: 499 units, the pair, one x and 500 more make 1002, and the first
    // part shown is then 499 units long.
    const Case cases[] = {
        {"empty", L"", L""},
        {"1000 units, whole", head + tail, head + tail},
        {"1000 units with pairs at the middle, whole", head.substr(1) + pair + tail.substr(1),
         head.substr(1) + pair + tail.substr(1)},
        {"1001 units", head + L'x' + tail, shortened(head, 1001, tail)},
        {"the file's own name at the end stays", head + std::wstring(2000, L'm') + L"/model.obj",
         shortened(head, 2510, std::wstring(490, L'm') + L"/model.obj")},
        {"a pair across the first cut stays whole, outside", head.substr(1) + pair + L'x' + tail,
         shortened(head.substr(1), 1002, tail)},
        {"a pair before the first cut stays whole, inside", head.substr(2) + pair + L'x' + tail,
         shortened(head.substr(2) + pair, 1001, tail)},
        {"a pair across the last cut stays whole, outside", head + L'x' + pair + tail.substr(1),
         shortened(head, 1002, tail.substr(1))},
        {"a pair after the last cut stays whole, inside", head + L'x' + pair + tail.substr(2),
         shortened(head, 1001, pair + tail.substr(2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ShownName(c.name), c.expected);
    }
}

}  // namespace
