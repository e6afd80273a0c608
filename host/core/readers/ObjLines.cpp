/*
 * Cuts OBJ or MTL text into logical lines and takes such lines apart. A caller loops on Next()
 * until nullopt, looks at Declined() after each line, then peels words off with NextObjWord and
 * turns them into floats with ObjNumber. The read position, the line count and the declined flag
 * carry over from call to call. The free functions keep no state; StaysInFolder judges the text of
 * a name and does not look at the disk.
 */
#include "ObjLines.h"

#include <fast_float/fast_float.h>

#include <cstring>
#include <limits>

namespace TavoHost {
namespace {

bool IsLineEnd(char c) {
    return c == '\n' || c == '\r';
}

bool IsOtherLineEnd(char c) {
    return c == '\0' || c == '\f';
}

// Folds only `text`, so `word` must be given in lower case. It matches a prefix; callers compare
// sizes for a whole word.
bool StartsWithWord(std::string_view text, std::string_view word) {
    if (text.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return true;
}

}  // namespace

std::optional<std::string_view> ObjLines::Next() {
    if (position_ >= bytes_.size())
        return std::nullopt;
    number_ = nextNumber_;
    const char* data = bytes_.data();
    const std::size_t size = bytes_.size();
    std::size_t start = position_;
    bool joining = false;
    // This ends the life of the view an earlier joined line was returned as.
    joined_.clear();
    for (;;) {
        std::size_t end = start;
        while (end < size && !IsLineEnd(data[end]) && !IsOtherLineEnd(data[end]))
            ++end;
        if (end < size && IsOtherLineEnd(data[end]))
            declined_ = true;
        // An empty piece has no last byte of its own: data[end - 1] would be the previous line's
        // end, or lie before the bytes.
        const bool continued = end > start && data[end - 1] == '\\';
        if (continued && (end == size || data[end] != '\n') &&
            !(end + 1 < size && data[end] == '\r' && data[end + 1] == '\n')) {
            // A backslash before a lone CR, or at the file's end: the
            // library's joining runs to the next line feed, or past the end.
            declined_ = true;
        }
        std::size_t next = end;
        if (next < size && data[next] == '\r' && continued && next + 1 < size &&
            data[next + 1] == '\n') {
            ++next;
        }
        if (next < size)
            ++next;  // the line's end
        // Only line feeds count. In "v\r\n" the CR ends "v" uncounted, and the LF then ends an
        // empty line and counts, so the pair adds one.
        if (next > start && data[next - 1] == '\n')
            ++nextNumber_;
        if (!continued || declined_) {
            if (!joining) {
                position_ = next;
                return bytes_.substr(start, end - start);
            }
            joined_.append(data + start, end - start);
            position_ = next;
            return std::string_view(joined_);
        }
        joining = true;
        // Leaves out the backslash: "v 1 \", then "2 3", gives "v 1 2 3".
        joined_.append(data + start, end - 1 - start);
        start = next;
        if (start >= size) {
            position_ = start;
            return std::string_view(joined_);
        }
    }
}

std::string_view TrimObjBlanks(std::string_view text) {
    while (!text.empty() && IsObjBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsObjBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view NextObjWord(std::string_view& rest) {
    std::size_t begin = 0;
    while (begin < rest.size() && IsObjBlank(rest[begin]))
        ++begin;
    std::size_t end = begin;
    while (end < rest.size() && !IsObjBlank(rest[end]))
        ++end;
    const std::string_view word = rest.substr(begin, end - begin);
    // Blanks after the word stay in `rest`, so a caller can tell "g a " from "g a".
    rest.remove_prefix(end);
    return word;
}

std::optional<float> ObjNumber(std::string_view word) {
    if (word.empty())
        return std::nullopt;
    bool negative = false;
    std::string_view body = word;
    // Takes one sign only: "--1" leaves "-1", which the digit check below turns down.
    if (body.front() == '+' || body.front() == '-') {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body.empty())
        return std::nullopt;
    if (StartsWithWord(body, "nan") && body.size() == 3) {
        return negative ? -std::numeric_limits<float>::quiet_NaN()
                        : std::numeric_limits<float>::quiet_NaN();
    }
    if (StartsWithWord(body, "inf") &&
        (body.size() == 3 || (body.size() == 8 && StartsWithWord(body, "infinity")))) {
        return negative ? -std::numeric_limits<float>::infinity()
                        : std::numeric_limits<float>::infinity();
    }
    // Digits first: the library counts a word that starts with a point as
    // no number.
    if (body.front() < '0' || body.front() > '9')
        return std::nullopt;
    float value = 0;
    const fast_float::from_chars_result result =
        fast_float::from_chars(body.data(), body.data() + body.size(), value);
    // The whole word must be used up: "1.5x" stops at the x and is no number.
    if (result.ptr != body.data() + body.size())
        return std::nullopt;
    // Out of range is no error: the value is then rounded to infinity or
    // zero, as the library does.
    return negative ? -value : value;
}

bool StaysInFolder(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find(':') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    // With <=, the empty part after a final slash is still a valid round; the last part sets
    // `start` to size + 1, which ends the loop.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view part = name.substr(start, end - start);
        // Only a whole part counts: "a/../b" is refused, "a..b" is not.
        if (part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

}  // namespace TavoHost
