/*
 * Checks how hotkey texts such as "Ctrl-Alt-T" are parsed, compared and counted. A table pairs
 * each input with its canonical form, an empty form meaning that the text must be refused. The
 * remaining tests cover letters that a locale could fold into ASCII, equality of combinations, and
 * the count of live objects. The parsed state is read through accessor functions and HotkeyAccess.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "TavoCore/Hotkey.h"
#include "TavoCoreHost/HotkeyAccess.h"
#include "TextEncoding.h"

namespace {

using TavoCore::Hotkey;
using TavoCore::HotkeyAccess;

struct Parsed {
    const wchar_t* text;
    const wchar_t* canonical;  // empty: invalid
};

TEST(Hotkey, ParsesCombinationsIntoTheirCanonicalForm) {
    const Parsed cases[] = {
        {L"Ctrl-Z", L"Ctrl-Z"},
        {L"Ctrl-Alt-T", L"Ctrl-Alt-T"},
        {L"alt-control-t", L"Ctrl-Alt-T"},
        {L"Meta-Shift-Alt-Ctrl-9", L"Ctrl-Alt-Shift-Meta-9"},
        {L"z", L"Z"},
        {L"F1", L"F1"},
        {L"shift-f24", L"Shift-F24"},
        {L"F", L"F"},
        {L"Ctrl-PageDown", L"Ctrl-PageDown"},
        {L"esc", L"Escape"},
        {L"Return", L"Enter"},
        {L"Alt-Minus", L"Alt-Minus"},
        // Invalid texts.
        {L"", L""},
        {L"Ctrl", L""},
        {L"Ctrl-", L""},
        {L"-Z", L""},
        {L"Ctrl--", L""},
        {L"Ctrl-Ctrl-Z", L""},
        {L"Ctrl+Z", L""},
        {L" Ctrl-Z", L""},
        {L"Hyper-Z", L""},
        {L"F0", L""},
        {L"F25", L""},
        {L"F05", L""},
        {L"Ctrl-ZZ", L""},
        {L"Ctrl-?", L""},
    };
    // One table drives three checks: validity follows from a non-empty canonical form, and the
    // original text must come back unchanged even when it was refused. "shift-f24" is valid and
    // becomes "Shift-F24", while "F25" is invalid but still returns "F25" as its text.
    for (const Parsed& c : cases) {
        const Hotkey hotkey(c.text);
        EXPECT_EQ(hotkey.IsValid(), c.canonical[0] != L'\0') << TavoCore::Utf16ToUtf8(c.text);
        EXPECT_EQ(GetCanonical(hotkey), c.canonical) << TavoCore::Utf16ToUtf8(c.text);
        EXPECT_EQ(GetText(hotkey), c.text);
    }
}

TEST(Hotkey, MatchesNamesByAsciiLettersOnlyWhateverTheLocale) {
    // Under a UTF-8 locale these lower-case to ASCII letters ("I" with a dot
    // above to "i", the Kelvin sign to "k").
    const std::string texts[] = {
        "Sh\xC4\xB0"
        "ft-Z",
        "Ctrl-Bac\xE2\x84\xAAspace", "\xC4\xB0nsert"};
    const char* previous = std::setlocale(LC_CTYPE, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    const std::string saved = previous != nullptr ? previous : "C";
    std::setlocale(LC_CTYPE, "C.UTF-8");
    for (const std::string& text : texts) {
        EXPECT_FALSE(Hotkey(TavoCore::Utf8ToUtf16(text)).IsValid()) << text;
    }
    std::setlocale(LC_CTYPE, saved.c_str());
}

TEST(Hotkey, SameCombinationComparesModifiersAndKey) {
    EXPECT_TRUE(SameCombination(Hotkey(L"Ctrl-Alt-T"), Hotkey(L"alt-ctrl-t")));
    EXPECT_FALSE(SameCombination(Hotkey(L"Ctrl-T"), Hotkey(L"Ctrl-Alt-T")));
    // An invalid hotkey equals nothing, not even one made from the same text.
    EXPECT_FALSE(SameCombination(Hotkey(L"Ctrl-"), Hotkey(L"Ctrl-")));
}

TEST(Hotkey, CountsTheObjectsAlive) {
    // Counted relative to the start, so hotkeys alive elsewhere do not matter.
    const std::size_t before = HotkeyAccess::LiveCount();
    {
        const Hotkey a(L"Ctrl-Z");
        const Hotkey b(L"x");
        EXPECT_EQ(HotkeyAccess::LiveCount(), before + 2);
    }
    EXPECT_EQ(HotkeyAccess::LiveCount(), before);
}

}  // namespace
