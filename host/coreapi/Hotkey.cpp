/*
 * Parses hotkey text such as "Ctrl-F5" once, in the constructor, and later rebuilds its canonical
 * form from the parsed parts. The text is split on hyphens, the tokens before the last must be
 * distinct modifiers, and the last must be a known key. Key, modifiers and the valid mark are
 * stored together only after the whole text has passed. A process-wide counter follows
 * construction and destruction.
 */
#include "TavoCoreHost/HotkeyAccess.h"

#include <atomic>
#include <utility>
#include <vector>

namespace TavoCore {
namespace {

// Atomic, so that the count stays right when hotkeys come and go on different threads.
std::atomic<std::size_t> liveHotkeys{0};

// Compares ASCII letters without regard to case. The C library's case
// mapping follows the locale, and under a UTF-8 locale it folds characters
// such as U+0130 or the Kelvin sign onto ASCII letters; key names are ASCII.
wchar_t AsciiLower(wchar_t c) {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool EqualsIgnoringCase(const std::wstring& a, const wchar_t* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != L'\0'; ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    // Both texts must end at the same place, so "Esc" does not match "Escape" merely by being its
    // beginning.
    return i == a.size() && b[i] == L'\0';
}

struct ModifierName {
    const wchar_t* name;
    unsigned bit;
};
// Both spellings of the control key carry the same bit, so "Ctrl-Control-A" counts as one modifier
// given twice.
constexpr ModifierName kModifiers[] = {
    {L"Ctrl", HotkeyAccess::Ctrl},   {L"Control", HotkeyAccess::Ctrl}, {L"Alt", HotkeyAccess::Alt},
    {L"Shift", HotkeyAccess::Shift}, {L"Meta", HotkeyAccess::Meta},
};

struct KeyName {
    const wchar_t* name;
    const wchar_t* canonical;
};
// Aliases must share one canonical spelling, because SameCombination compares keys by exact text.
// The minus key needs a word, since '-' always separates tokens.
constexpr KeyName kNamedKeys[] = {
    {L"Space", L"Space"},
    {L"Tab", L"Tab"},
    {L"Enter", L"Enter"},
    {L"Return", L"Enter"},
    {L"Escape", L"Escape"},
    {L"Esc", L"Escape"},
    {L"Backspace", L"Backspace"},
    {L"Delete", L"Delete"},
    {L"Del", L"Delete"},
    {L"Insert", L"Insert"},
    {L"Ins", L"Insert"},
    {L"Home", L"Home"},
    {L"End", L"End"},
    {L"PageUp", L"PageUp"},
    {L"PageDown", L"PageDown"},
    {L"Up", L"Up"},
    {L"Down", L"Down"},
    {L"Left", L"Left"},
    {L"Right", L"Right"},
    {L"Plus", L"Plus"},
    {L"Minus", L"Minus"},
};

// The canonical spelling of a key token, or empty when it names no key.
std::wstring CanonicalKey(const std::wstring& token) {
    if (token.size() == 1) {
        const wchar_t c = token[0];
        if (c >= L'a' && c <= L'z') {
            return std::wstring(1, static_cast<wchar_t>(c - L'a' + L'A'));
        }
        if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) {
            return token;
        }
        return {};
    }
    // The token has at least two characters here: the constructor keeps empty ones out and single
    // ones were handled above. Plain "F" is therefore the letter key.
    if ((token[0] == L'F' || token[0] == L'f') && token.size() <= 3) {
        int number = 0;
        for (std::size_t i = 1; i < token.size(); ++i) {
            if (token[i] < L'0' || token[i] > L'9') {
                return {};
            }
            number = number * 10 + (token[i] - L'0');
        }
        // A leading zero is refused, so each function key has one number: "F24" gives 2 * 10 + 4 =
        // 24 and passes, while "F05" and "F25" do not.
        if (token[1] != L'0' && number >= 1 && number <= 24) {
            return L"F" + std::to_wstring(number);
        }
        return {};
    }
    for (const KeyName& key : kNamedKeys) {
        if (EqualsIgnoringCase(token, key.name)) {
            return key.canonical;
        }
    }
    return {};
}

std::vector<std::wstring> SplitOnHyphens(const std::wstring& text) {
    // Starts with one empty token, so the result is never empty and its last token can be read
    // without a check. "Ctrl-" gives "Ctrl" and an empty token.
    std::vector<std::wstring> tokens(1);
    for (wchar_t c : text) {
        if (c == L'-') {
            tokens.emplace_back();
        } else {
            tokens.back() += c;
        }
    }
    return tokens;
}

}  // namespace

Hotkey::Hotkey(std::wstring text) : text_(std::move(text)) {
    ++liveHotkeys;
    const std::vector<std::wstring> tokens = SplitOnHyphens(text_);
    unsigned modifiers = 0;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        unsigned bit = 0;
        for (const ModifierName& modifier : kModifiers) {
            if (EqualsIgnoringCase(tokens[i], modifier.name)) {
                bit = modifier.bit;
            }
        }
        if (bit == 0 || (modifiers & bit) != 0) {
            return;  // not a modifier, or one given twice
        }
        modifiers |= bit;
    }
    // An empty last token, from empty text or a trailing hyphen, must not reach CanonicalKey,
    // which reads the first character.
    std::wstring key = tokens.back().empty() ? std::wstring() : CanonicalKey(tokens.back());
    if (key.empty()) {
        return;
    }
    key_ = std::move(key);
    modifiers_ = modifiers;
    valid_ = true;
}

Hotkey::~Hotkey() {
    --liveHotkeys;
}

std::wstring HotkeyAccess::GetCanonical(const Hotkey& hotkey) {
    if (!hotkey.valid_) {
        return {};
    }
    // The fixed order of these tests makes the result independent of the order typed:
    // "shift-ctrl-del" gives "Ctrl-Shift-Delete".
    std::wstring canonical;
    if (hotkey.modifiers_ & Ctrl)
        canonical += L"Ctrl-";
    if (hotkey.modifiers_ & Alt)
        canonical += L"Alt-";
    if (hotkey.modifiers_ & Shift)
        canonical += L"Shift-";
    if (hotkey.modifiers_ & Meta)
        canonical += L"Meta-";
    return canonical + hotkey.key_;
}

std::size_t HotkeyAccess::LiveCount() {
    return liveHotkeys.load();
}

}  // namespace TavoCore
