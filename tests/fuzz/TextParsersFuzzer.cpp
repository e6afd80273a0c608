// The texts that the host parses from what scripts hand it: key combinations,
// UTF-8 and UTF-16 at the host's edges, and file extensions.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "TavoCore/Hotkey.h"
#include "TavoCoreHost/HotkeyAccess.h"
#include "TextEncoding.h"
#include "ZELVizCore/Utils.h"

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// True when each high surrogate (D800 to DBFF) is followed at once by a low one (DC00 to DFFF) and
// no low one stands alone. Empty text passes.
bool IsWellFormedUtf16(const std::wstring& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned unit = static_cast<unsigned>(text[i]);
        // Where wchar_t has 32 bits, a decoder could put a whole code point into one element.
        // U+1F600 has to come as the two units D83D DE00, so a larger element fails.
        if (unit > 0xFFFF) {
            return false;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
                return false;
            }
            // Steps over the low half just checked; the next round would otherwise take it for a
            // lone one.
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// Every lone surrogate replaced by U+FFFD: what a trip through UTF-8 must give.
std::wstring WithLoneSurrogatesReplaced(const std::wstring& text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t unit = text[i];
        // The pair is tried first, so D83D DE00 is copied whole. D83D 0041 gives FFFD 0041: only
        // the surrogate is replaced, and the unit after it gets a round of its own.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            out += unit;
            out += text[++i];
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            out += static_cast<wchar_t>(0xFFFD);
        } else {
            out += unit;
        }
    }
    return out;
}

void CheckEncoding(std::string_view bytes, const std::wstring& units) {
    const std::wstring decoded = TavoCore::Utf8ToUtf16(bytes);
    Require(IsWellFormedUtf16(decoded), "decoded UTF-8 is well-formed UTF-16");
    // Holds since a sequence of one to three bytes gives one unit and one of four bytes gives two.
    Require(decoded.size() <= bytes.size(), "decoding never grows the unit count");
    const std::string encoded = TavoCore::Utf16ToUtf8(decoded);
    Require(TavoCore::Utf8ToUtf16(encoded) == decoded, "UTF-8 of decoded text decodes back");
    // U+FFFD may stand for malformed bytes or may have been in the input as such. The decoded text
    // can't tell which, so only text without it must come back byte for byte.
    if (decoded.find(static_cast<wchar_t>(0xFFFD)) == std::wstring::npos) {
        Require(encoded == bytes, "well-formed UTF-8 survives the round trip byte for byte");
    }

    const std::string fromUnits = TavoCore::Utf16ToUtf8(units);
    Require(TavoCore::Utf8ToUtf16(fromUnits) == WithLoneSurrogatesReplaced(units),
            "UTF-16 survives the round trip except for lone surrogates");
}

void CheckHotkey(const std::wstring& text) {
    // Counted outside the inner block, so that both hotkeys made in it are destroyed before the
    // count is compared.
    const std::size_t liveBefore = TavoCore::HotkeyAccess::LiveCount();
    {
        const TavoCore::Hotkey hotkey(text);
        Require(GetText(hotkey) == text, "a hotkey keeps its text");
        const std::wstring canonical = GetCanonical(hotkey);
        if (hotkey.IsValid()) {
            Require(!canonical.empty() && !GetKey(hotkey).empty(), "a valid hotkey names a key");
            const TavoCore::Hotkey again(canonical);
            Require(again.IsValid() && SameCombination(again, hotkey) &&
                        GetCanonical(again) == canonical,
                    "the canonical form parses to the same combination");
        } else {
            // An invalid hotkey doesn't even match itself, so SameCombination is no plain
            // equality.
            Require(canonical.empty() && GetKey(hotkey).empty() && !SameCombination(hotkey, hotkey),
                    "an invalid hotkey names nothing");
        }
    }
    Require(TavoCore::HotkeyAccess::LiveCount() == liveBefore, "every hotkey is released");
}

void CheckFileExtension(const std::wstring& path) {
    const std::wstring extension = ZELVizCore::Utils::GetFileExtension(path);
    Require(extension.size() < path.size() || path.empty(),
            "an extension is shorter than its path");
    // The size test comes first because the unsigned subtraction would wrap for an extension
    // longer than its path.
    Require(path.size() >= extension.size() &&
                path.compare(path.size() - extension.size(), extension.size(), extension) == 0,
            "an extension ends its path");
    Require(extension.find(L'.') == std::wstring::npos &&
                extension.find_first_of(L"/\\") == std::wstring::npos,
            "an extension holds no dot and no separator");
    if (!extension.empty()) {
        // The first check made the path longer than the extension, so the index can't wrap:
        // "a.txt" gives 5 - 3 - 1 = 1, the dot.
        Require(path[path.size() - extension.size() - 1] == L'.', "a dot comes before it");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::wstring units;
    // Two bytes make one unit, high byte first, and an odd last byte is dropped. The bytes D8 00
    // thus give a lone surrogate, which well-formed decoded text never holds.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        units += static_cast<wchar_t>((data[i] << 8) | data[i + 1]);
    }
    // Hotkeys and file names are mostly written as plain text.
    const std::wstring text = TavoCore::Utf8ToUtf16(bytes);

    CheckEncoding(bytes, units);
    CheckHotkey(text);
    CheckHotkey(units);
    CheckFileExtension(text);
    CheckFileExtension(units);
    return 0;
}
