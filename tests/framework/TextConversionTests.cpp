#include <string>

#include <gtest/gtest.h>

#include "ShownName.h"
#include "TextConversion.h"

namespace {

using Tavo::AppScriptCommands::NarrowToLatin1;
using Tavo::AppScriptCommands::ShownName;
using Tavo::AppScriptCommands::WidenBytes;

TEST(NarrowToLatin1Test, KeepsUnitsUpTo255AndTurnsWiderOnesIntoAQuestionMark) {
    struct Case {
        wchar_t unit;
        char expected;
    };
    const Case cases[] = {
        {wchar_t(0x41), 'A'},   {wchar_t(0xE9), '\xE9'}, {wchar_t(0xFF), '\xFF'},
        {wchar_t(0x100), '?'},  // its low byte would be a NUL
        {wchar_t(0x4E00), '?'}, {wchar_t(0xD83D), '?'},  {wchar_t(0xDE00), '?'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit 0x" << std::hex << int(c.unit));
        const std::string narrow = NarrowToLatin1(std::wstring{L'<', c.unit, L'>'});
        EXPECT_EQ(narrow, std::string({'<', c.expected, '>'}));
    }
    // A NUL of the text itself stays, and nothing is cut after it.
    EXPECT_EQ(NarrowToLatin1(std::wstring(L"a\0b", 3)), std::string("a\0b", 3));
}

TEST(WidenBytesTest, EachByteBecomesTheUnitOfItsValue) {
    EXPECT_EQ(WidenBytes(std::string("A\0\x7F\x80\xFF", 5)),
              (std::wstring{L'A', L'\0', wchar_t(0x7F), wchar_t(0x80), wchar_t(0xFF)}));
}

TEST(ShownNameTest, LongNamesShowTheirFirstThousandUnitsWithoutSplittingAPair) {
    const wchar_t high = wchar_t(0xD83D);
    const wchar_t low = wchar_t(0xDE00);
    struct Case {
        const char* label;
        std::wstring name;
        std::wstring expected;
    };
    const std::wstring thousand(1000, L'n');
    const std::wstring pairAcrossTheCut = std::wstring(999, L'n') + high + low;
    const std::wstring pairBeforeTheCut = std::wstring(998, L'n') + high + low + L'x';
    const Case cases[] = {
        {"empty", L"", L""},
        {"1000 units, whole", thousand, thousand},
        {"1000 units ending in a pair, whole", std::wstring(998, L'n') + high + low,
         std::wstring(998, L'n') + high + low},
        {"1001 units", thousand + L'x', thousand + L"... (1001 characters)"},
        {"a pair across the cut stays whole, outside", pairAcrossTheCut + L'x',
         std::wstring(999, L'n') + L"... (1002 characters)"},
        {"a pair before the cut stays whole, inside", pairBeforeTheCut,
         std::wstring(998, L'n') + high + low + L"... (1001 characters)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ShownName(c.name), c.expected);
    }
}

}  // namespace
