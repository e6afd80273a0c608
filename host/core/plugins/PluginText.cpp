/*
 * Turns arbitrary bytes into text that fits on one line. EscapedPluginText walks the input from
 * the front, has ValidSequence measure and decode what stands there, and then either copies that
 * sequence unchanged or writes an escape for it. Each pass removes at least one byte, so the loop
 * ends on every input.
 */
#include "PluginText.h"

#include <cstdio>

namespace TavoHost {
namespace {

void AppendEscape(std::string& out, const char* format, unsigned long value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    out += text;
}

// The length of the valid UTF-8 sequence at the start of `bytes` and its
// code point; 0 when it starts with no valid sequence (overlong forms,
// surrogates and values past U+10FFFF are invalid).
std::size_t ValidSequence(std::string_view bytes, unsigned long& code) {
    // Reads the first byte unasked, so `bytes` must not be empty; the caller's loop condition sees
    // to that.
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    unsigned long minimum = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: E2 80 A8 gives 0x2, then 0x80, then 0x2028.
        code = (code << 6) | (next & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below 0x800, and F4 90
    // 80 80 to 0x110000.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

}  // namespace

std::string EscapedPluginText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        unsigned long code = 0;
        const std::size_t length = ValidSequence(bytes, code);
        if (length == 0) {
            // Only one byte is dropped, so text right after a broken sequence survives: E2 41
            // becomes "\xE2A".
            AppendEscape(out, "\\x%02lX", static_cast<unsigned char>(bytes[0]));
            bytes.remove_prefix(1);
            continue;
        }
        if (code == '\n') {
            out += "\\n";
        } else if (code == '\t') {
            out += "\\t";
        } else if (code == '\r') {
            out += "\\r";
        } else if (code == '\\') {
            out += "\\\\";
        } else if (code < 0x20 || code == 0x7F) {
            AppendEscape(out, "\\x%02lX", code);
        } else if ((code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029) {
            // Control characters and separators that some readers take as line ends.
            AppendEscape(out, "\\u%04lX", code);
        } else {
            out.append(bytes.data(), length);
        }
        bytes.remove_prefix(length);
    }
    return out;
}

}  // namespace TavoHost
