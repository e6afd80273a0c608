/*
 * Builds JSON as one growing string in which every value first asks BeforeValue whether a comma is
 * due. Two flags carry that answer from call to call: first_ says that nothing precedes the value
 * in its container, afterKey_ that a key has just been written. No stack of brackets is kept, so
 * callers must pair each begin with its matching end. Strings pass through ValidUtf8 before they
 * are escaped, so the escaping sees whole sequences only.
 */
#include "JsonText.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace TavoHost {
namespace {

// The length of the valid UTF-8 sequence at the start of `text`, or 0.
std::size_t SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;   // no overlong form
        high = lead == 0xed ? 0x9f : 0xbf;  // no surrogate
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;   // no overlong form
        high = lead == 0xf4 ? 0x8f : 0xbf;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    // The size test comes first, so a sequence cut off by the end of the text is refused before
    // byte(1) is read.
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
    std::string valid;
    valid.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = SequenceLength(text);
        if (length == 0) {
            valid += "\xef\xbf\xbd";
            // Only one byte is dropped, so the next may start a sequence of its own: e2 28 gives
            // U+FFFD and then an opening parenthesis.
            text.remove_prefix(1);
        } else {
            valid.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return valid;
}

void JsonText::BeforeValue() {
    // The comma, if any, went in before the key, which Key writes through String.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_) {
        text_ += ',';
    }
    first_ = false;
}

void JsonText::Open(char bracket) {
    BeforeValue();
    text_ += bracket;
    first_ = true;
}

void JsonText::Close(char bracket) {
    text_ += bracket;
    // The closed container is itself a value of its parent, so what follows it there needs a
    // comma.
    first_ = false;
}

void JsonText::Key(std::string_view key) {
    String(key);
    text_ += ':';
    afterKey_ = true;
}

void JsonText::String(std::string_view raw) {
    BeforeValue();
    static const char kHex[] = "0123456789abcdef";
    text_ += '"';
    for (const char c : ValidUtf8(raw)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text_ += '\\';
            text_ += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            text_ += "\\u00";
            text_ += kHex[byte >> 4];
            text_ += kHex[byte & 15];
        } else {
            text_ += c;
        }
    }
    text_ += '"';
}

void JsonText::Number(float value) {
    if (!std::isfinite(value)) {
        throw std::invalid_argument("JSON holds finite numbers only");
    }
    BeforeValue();
    char digits[32];
    // to_chars writes no terminating null; the pointer it returns marks the end of the digits.
    text_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void JsonText::Number(std::uint64_t value) {
    BeforeValue();
    char digits[32];
    text_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void JsonText::Number(int value) {
    BeforeValue();
    char digits[32];
    text_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace TavoHost
