#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace TavoHost {

// The statements of an OBJ or MTL file, one logical line at a time, as the
// file-format library splits them: a line ends at a line feed or a carriage
// return, and a backslash right before the line's end joins the next line
// to it with nothing between. A joined line is copied into `joined` (rare);
// every other line is a view into the bytes.
class ObjLines {
  public:
    explicit ObjLines(std::string_view bytes) : bytes_(bytes) {}

    // The next line, without its end; nullopt at the end of the bytes.
    // `Declined()` turns true (and stays) on what the library would read
    // otherwise than we do: a form feed or NUL, which it takes for a line
    // end, or a backslash before a lone carriage return or the file's end.
    std::optional<std::string_view> Next();

    // The number, from 1, of the first physical line of the last line given.
    std::size_t Number() const { return number_; }
    // How far into the bytes the lines given so far reach.
    std::size_t Position() const { return position_; }
    bool Declined() const { return declined_; }

  private:
    std::string_view bytes_;
    std::size_t position_ = 0;
    std::size_t nextNumber_ = 1;
    std::size_t number_ = 0;
    bool declined_ = false;
    std::string joined_;
};

// The blanks OBJ and MTL separate words with.
inline bool IsObjBlank(char c) {
    return c == ' ' || c == '\t';
}

// `text` without leading and trailing blanks.
std::string_view TrimObjBlanks(std::string_view text);

// The next word of `rest` (after blanks), taken off `rest`; empty at its end.
std::string_view NextObjWord(std::string_view& rest);

// A number as the library reads it in OBJ and MTL, with the value rounded
// correctly: an optional sign, then digits with an optional point and
// exponent, or nan / inf / infinity. nullopt for any other word, which the
// library would read in its own way.
std::optional<float> ObjNumber(std::string_view word);

// True when `name`, a file named by a model, is a plain relative path that
// stays inside the model's folder: not absolute, no "..", no backslash
// (which the library would not read as a separator), no drive.
bool StaysInFolder(std::string_view name);

}  // namespace TavoHost
