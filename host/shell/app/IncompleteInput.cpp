#include "app/IncompleteInput.h"

#include <cstring>

#include "engine/EngineStrings.h"

namespace TavoShell {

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
        atEnd = message != nullptr && std::strstr(message, "end of input") != nullptr;
        duk_pop(context);
    }
    duk_pop(context);
    return atEnd;
}

}  // namespace TavoShell
