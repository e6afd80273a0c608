#include "app/IncompleteInput.h"

#include <cstring>

#include "engine/EngineStrings.h"

namespace TavoShell {
namespace {

// A closing bracket without its opener cannot be mended by more lines. Texts
// in quotes and comments are skipped; a regular expression literal is not
// told apart, which at worst asks for one more line.
bool ClosesWhatWasNeverOpened(const std::wstring& code) {
    int depth = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const wchar_t c = code[i];
        if (c == L'"' || c == L'\'') {
            for (++i; i < code.size() && code[i] != c && code[i] != L'\n'; ++i) {
                if (code[i] == L'\\') {
                    ++i;
                }
            }
        } else if (c == L'/' && i + 1 < code.size() && code[i + 1] == L'/') {
            i = code.find(L'\n', i);
            if (i == std::wstring::npos) {
                break;
            }
        } else if (c == L'/' && i + 1 < code.size() && code[i + 1] == L'*') {
            i = code.find(L"*/", i + 2);
            if (i == std::wstring::npos) {
                break;
            }
            ++i;
        } else if (c == L'(' || c == L'[' || c == L'{') {
            ++depth;
        } else if ((c == L')' || c == L']' || c == L'}') && --depth < 0) {
            return true;
        }
    }
    return false;
}

// Errors that the compiler reports at the end of the text although no more
// text could mend them.
bool IsFinal(const char* message) {
    return std::strstr(message, "empty expression not allowed") != nullptr ||
           std::strstr(message, "unterminated statement") != nullptr ||
           std::strstr(message, "unterminated string") != nullptr;
}

}  // namespace

bool EndsInsideStatement(duk_context* context, const std::wstring& code) {
    struct Attempt {
        const std::wstring* code;
    } attempt{&code};
    const auto compile = [](duk_context* c, void* data) -> duk_ret_t {
        PushWide(c, *static_cast<Attempt*>(data)->code);
        duk_push_string(c, "<prompt>");
        duk_compile(c, DUK_COMPILE_EVAL);
        return 1;
    };
    if (duk_safe_call(context, compile, &attempt, 0, 1) == DUK_EXEC_SUCCESS) {
        duk_pop(context);
        return false;
    }
    // The compiler marks an error that it met at the end of the text.
    bool atEnd = false;
    if (duk_get_error_code(context, -1) == DUK_ERR_SYNTAX_ERROR) {
        duk_get_prop_string(context, -1, "message");
        const char* message = duk_get_string(context, -1);
        atEnd = message != nullptr && std::strstr(message, "end of input") != nullptr &&
                !IsFinal(message);
        duk_pop(context);
    }
    duk_pop(context);
    return atEnd && !ClosesWhatWasNeverOpened(code);
}

}  // namespace TavoShell
