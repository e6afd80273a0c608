/*
 * Converts between wide strings and the engine's byte strings, and moves such text to and from the
 * engine's stack. Going in, each 16-bit unit is encoded on its own, so a surrogate pair becomes
 * two sequences of three bytes and a lone surrogate survives the round trip. Both directions copy
 * the leading ASCII run in bulk and take the slower path from the first other element on.
 */
#include "engine/EngineStrings.h"

#include <cstdint>

namespace TavoShell {
namespace {

// Three bytes are enough because callers pass one 16-bit unit. 0xE9 becomes C3 A9, and 0x20AC
// becomes E2 82 AC.
void AppendCodePoint(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Splits a code above 0xFFFF into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which gives
// D83D and DE00.
void AppendUnits(std::wstring& out, unsigned long code) {
    if (code > 0xFFFF) {
        code -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (code >> 10));
        out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
    } else {
        out += static_cast<wchar_t>(code);
    }
}

// wchar_t may be signed or wider than 16 bits, depending on the platform; the mask leaves one
// plain unit.
unsigned long UnitOf(wchar_t unit) {
    return static_cast<unsigned long>(unit) & 0xFFFF;
}

// How many units from the start are ASCII, which both encodings hold as one
// element each; those are copied in one pass the compiler can widen. The
// runs are checked a block at a time, which it can widen too.
constexpr std::size_t kBlock = 16;

std::size_t AsciiUnits(std::wstring_view text) {
    std::size_t count = 0;
    while (count + kBlock <= text.size()) {
        std::uint32_t high = 0;
        for (std::size_t k = 0; k < kBlock; ++k) {
            high |= static_cast<std::uint32_t>(text[count + k]) & 0xFF80;
        }
        if (high != 0) {
            break;
        }
        count += kBlock;
    }
    // Finds the exact end inside a block that failed or was too short. With 20 ASCII units and
    // then one other, the block loop counts 16 and this one adds 4.
    while (count < text.size() && UnitOf(text[count]) < 0x80) {
        ++count;
    }
    return count;
}

std::size_t AsciiBytes(std::string_view bytes) {
    std::size_t count = 0;
    while (count + kBlock <= bytes.size()) {
        unsigned high = 0;
        for (std::size_t k = 0; k < kBlock; ++k) {
            high |= static_cast<unsigned char>(bytes[count + k]) & 0x80U;
        }
        if (high != 0) {
            break;
        }
        count += kBlock;
    }
    while (count < bytes.size() && static_cast<unsigned char>(bytes[count]) < 0x80) {
        ++count;
    }
    return count;
}

}  // namespace

std::string ToEngineEncoding(std::wstring_view text) {
    const std::size_t ascii = AsciiUnits(text);
    std::string out(ascii, '\0');
    char* to = out.data();
    for (std::size_t i = 0; i < ascii; ++i) {
        to[i] = static_cast<char>(text[i]);
    }
    if (ascii == text.size()) {
        return out;
    }
    // A unit takes at most three bytes, so the string does not grow again.
    out.reserve(ascii + (text.size() - ascii) * 3);
    for (wchar_t unit : text.substr(ascii)) {
        AppendCodePoint(out, UnitOf(unit));
    }
    return out;
}

std::wstring FromEngineEncoding(std::string_view bytes) {
    std::size_t i = AsciiBytes(bytes);
    std::wstring out(i, L'\0');
    wchar_t* to = out.data();
    for (std::size_t k = 0; k < i; ++k) {
        to[k] = static_cast<wchar_t>(static_cast<unsigned char>(bytes[k]));
    }
    if (i == bytes.size()) {
        return out;
    }
    // Enough for every case, as no sequence yields more units than it has bytes; four bytes give
    // two.
    out.reserve(bytes.size());
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 1;
        unsigned long code = lead;
        if (lead >= 0xF0) {
            length = 4;
            code = lead & 0x07;
        } else if (lead >= 0xE0) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xC0) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0x80) {
            // A stray continuation byte; the engine never makes one.
            out += static_cast<wchar_t>(0xFFFD);
            ++i;
            continue;
        }
        // A sequence cut off at the end becomes one replacement character, and nothing is read
        // past the last byte.
        if (i + length > bytes.size()) {
            out += static_cast<wchar_t>(0xFFFD);
            break;
        }
        for (std::size_t k = 1; k < length; ++k) {
            code = (code << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        }
        // Surrogates stored as three bytes each come out as single units and so form their pair
        // again.
        AppendUnits(out, code);
        i += length;
    }
    return out;
}

void PushWide(duk_context* context, std::wstring_view text) {
    const std::string encoded = ToEngineEncoding(text);
    // The explicit length keeps null characters inside the text.
    duk_push_lstring(context, encoded.data(), encoded.size());
}

std::wstring ToWide(duk_context* context, duk_idx_t index) {
    duk_size_t length = 0;
    const char* bytes = nullptr;
    if (duk_is_string(context, index)) {
        bytes = duk_get_lstring(context, index, &length);
        return FromEngineEncoding(std::string_view(bytes, length));
    }
    // The conversion replaces the value in place, so it works on a copy and the caller's value
    // keeps its type. The safe form also turns an error thrown by the conversion into text.
    duk_dup(context, index);
    bytes = duk_safe_to_lstring(context, -1, &length);
    // Copied out before the pop, after which the engine may free the bytes.
    std::wstring text = FromEngineEncoding(std::string_view(bytes, length));
    duk_pop(context);
    return text;
}

}  // namespace TavoShell
