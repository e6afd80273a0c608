#include "app/LaterSyntax.h"

#include <algorithm>

namespace TavoShell {
namespace {

bool IsWordCharacter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
           c == L'_' || c == L'$' || c > 0x7F;
}

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\v' || c == L'\f';
}

// Walks a script as the engine's tokenizer would, closely enough to tell
// code from comments, strings and regular expressions.
class Scanner {
  public:
    explicit Scanner(const std::wstring& text) : text_(text) {}

    std::vector<std::size_t> Run() {
        while (at_ < text_.size()) {
            const wchar_t c = text_[at_];
            if (c == L'\n') {
                ++line_;
                ++at_;
            } else if (IsBlank(c)) {
                ++at_;
            } else if (Starts(L"//")) {
                SkipUntilLineEnd();
            } else if (Starts(L"/*")) {
                SkipBlockComment();
            } else {
                Token(c);
            }
        }
        return lines_;
    }

  private:
    void Token(wchar_t c) {
        if (markNextToken_) {
            markNextToken_ = false;
            Add(line_);
        }
        if (c == L'"' || c == L'\'') {
            SkipQuoted(c, false);
            previous_ = L'"';
        } else if (c == L'`') {
            Mark();
            SkipQuoted(c, true);
            previous_ = L'"';
        } else if (c == L'/' && RegularExpressionMayStart()) {
            SkipRegularExpression();
            previous_ = L'"';
        } else if (Starts(L"=>")) {
            Mark();
            at_ += 2;
            previous_ = L'>';
        } else if (IsWordCharacter(c)) {
            Word();
        } else {
            previous_ = c;
            ++at_;
        }
    }

    bool Starts(const wchar_t* prefix) const { return text_.compare(at_, 2, prefix) == 0; }

    // The engine names the line of the token it stopped at, which may be
    // the one after the construct it refused: both lines count.
    void Mark() {
        Add(line_);
        markNextToken_ = true;
    }

    void Add(std::size_t line) {
        if (lines_.empty() || lines_.back() != line) {
            lines_.push_back(line);
        }
    }

    void SkipUntilLineEnd() {
        while (at_ < text_.size() && text_[at_] != L'\n') {
            ++at_;
        }
    }

    void SkipBlockComment() {
        at_ += 2;
        while (at_ < text_.size() && !Starts(L"*/")) {
            line_ += text_[at_] == L'\n' ? 1 : 0;
            ++at_;
        }
        at_ = std::min(at_ + 2, text_.size());
    }

    // A string ends at its quote; one that is not closed ends with its line,
    // so that a stray quote cannot hide the rest of the script. A template
    // literal may span lines.
    void SkipQuoted(wchar_t quote, bool spansLines) {
        ++at_;
        while (at_ < text_.size() && text_[at_] != quote) {
            if (text_[at_] == L'\n') {
                if (!spansLines) {
                    return;
                }
                ++line_;
            } else if (text_[at_] == L'\\' && at_ + 1 < text_.size()) {
                ++at_;
                line_ += text_[at_] == L'\n' ? 1 : 0;
            }
            ++at_;
        }
        at_ = std::min(at_ + 1, text_.size());
    }

    // After a value a slash divides; elsewhere it starts a regular expression.
    bool RegularExpressionMayStart() const {
        return previous_ == 0 ||
               std::wstring(L"(,=:[!&|?{};+-*%<>~^").find(previous_) != std::wstring::npos;
    }

    void SkipRegularExpression() {
        ++at_;
        bool inClass = false;
        while (at_ < text_.size() && text_[at_] != L'\n') {
            const wchar_t c = text_[at_++];
            if (c == L'\\' && at_ < text_.size() && text_[at_] != L'\n') {
                ++at_;
            } else if (c == L'[') {
                inClass = true;
            } else if (c == L']') {
                inClass = false;
            } else if (c == L'/' && !inClass) {
                return;
            }
        }
    }

    wchar_t NextSignificant() const {
        for (std::size_t i = at_; i < text_.size(); ++i) {
            if (!IsBlank(text_[i]) && text_[i] != L'\n') {
                return text_[i];
            }
        }
        return 0;
    }

    // `a.class` and `{ let: 1 }` are property names, which ECMAScript 5.1
    // allows; a keyword that ends a statement, such as `return`, lets a
    // regular expression follow.
    void Word() {
        const std::size_t start = at_;
        while (at_ < text_.size() && IsWordCharacter(text_[at_])) {
            ++at_;
        }
        const std::wstring word = text_.substr(start, at_ - start);
        const bool propertyName = previous_ == L'.' || NextSignificant() == L':';
        if ((word == L"let" || word == L"const" || word == L"class") && !propertyName) {
            Mark();
        }
        const bool operatorWord = word == L"return" || word == L"typeof" || word == L"in" ||
                                  word == L"case" || word == L"delete" || word == L"void" ||
                                  word == L"throw" || word == L"new" || word == L"instanceof";
        previous_ = operatorWord ? L'(' : L'a';
    }

    const std::wstring& text_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
    wchar_t previous_ = 0;  // the last character of code; 0 at the start
    bool markNextToken_ = false;
    std::vector<std::size_t> lines_;
};

}  // namespace

std::vector<std::size_t> LinesWithLaterSyntax(const std::wstring& text) {
    return Scanner(text).Run();
}

std::wstring LaterSyntaxNote(const std::wstring& description, const std::wstring& sourceName,
                             const std::vector<std::size_t>& lines) {
    const std::wstring prefix = sourceName + L":";
    if (description.compare(0, prefix.size(), prefix) != 0) {
        return std::wstring();
    }
    std::size_t end = prefix.size();
    std::size_t line = 0;
    while (end < description.size() && description[end] >= L'0' && description[end] <= L'9' &&
           end - prefix.size() < 12) {
        line = line * 10 + static_cast<std::size_t>(description[end] - L'0');
        ++end;
    }
    if (end == prefix.size() || description.compare(end, 15, L": SyntaxError: ") != 0 ||
        !std::binary_search(lines.begin(), lines.end(), line)) {
        return std::wstring();
    }
    return L"The engine runs ECMAScript 5.1: let, arrow functions (=>), classes and template "
           L"literals are SyntaxErrors, and const is taken as var.";
}

}  // namespace TavoShell
