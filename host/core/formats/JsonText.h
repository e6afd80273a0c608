#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace TavoHost {

// JSON text built piece by piece, for files whose JSON part is small beside
// their binary data (glTF). Numbers are written in the shortest form that
// reads back to the same value; strings come from outside input (names,
// file names) and are escaped so that any bytes give valid JSON: quotes,
// backslashes and control characters as escapes, bytes that are not UTF-8
// as U+FFFD.
class JsonText {
  public:
    // Opens an object or array; a member's key comes first with Key.
    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    void Key(std::string_view key);
    void String(std::string_view text);
    void Number(float value);  // finite values only
    void Number(std::uint64_t value);
    void Number(unsigned value) { Number(std::uint64_t(value)); }
    void Number(int value);

    const std::string& Text() const { return text_; }

  private:
    void Open(char bracket);
    void Close(char bracket);
    // A comma before every value of an array but the first.
    void BeforeValue();

    std::string text_;
    bool first_ = true;
    bool afterKey_ = false;
};

// The UTF-8 bytes of `text` with every byte that is no part of a valid UTF-8
// sequence (overlong forms, surrogates and values past U+10FFFF included)
// replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace TavoHost
