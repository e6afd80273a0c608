#include "bridge/NativeErrors.h"

#include <exception>
#include <memory>

#include "ModuleText.h"
#include "TextEncoding.h"
#include "ZELCommands/KRTError.h"
#include "ZELCommandsHost/KRTErrorAccess.h"
#include "engine/EngineStrings.h"

using TavoHost::WidenBytes;

namespace TavoShell {

ScriptTypeError::ScriptTypeError(const std::wstring& message)
    : std::runtime_error(TavoCore::Utf16ToUtf8(message)), message_(message) {}

ScriptRangeError::ScriptRangeError(const std::wstring& message)
    : std::runtime_error(TavoCore::Utf16ToUtf8(message)), message_(message) {}

void ThrowScriptError(duk_context* context, duk_errcode_t code, const std::wstring& message) {
    // Without a C file name the engine blames the innermost script function.
    duk_push_error_object_raw(context, code, nullptr, 0, "%s", "");
    PushWide(context, message);
    duk_put_prop_string(context, -2, "message");
    (void)duk_throw(context);
    // duk_throw raises; this is never reached.
    std::terminate();
}

PendingScriptError TranslateCurrentException() {
    try {
        throw;
    } catch (const ScriptTypeError& error) {
        return {DUK_ERR_TYPE_ERROR, error.Message()};
    } catch (const ScriptRangeError& error) {
        return {DUK_ERR_RANGE_ERROR, error.Message()};
    } catch (const std::exception& error) {
        // The module narrows wide texts to their low bytes; widening each
        // byte gives back the text it started from.
        return {DUK_ERR_ERROR, WidenBytes(error.what())};
    } catch (ZELCommandsNamespace::KRTError* error) {
        const std::unique_ptr<ZELCommandsNamespace::KRTError> owned(error);
        return {DUK_ERR_ERROR, owned ? WidenBytes(GetMessage(*owned)) : std::wstring()};
    } catch (ZELCommandsNamespace::IUnknown* error) {
        const std::unique_ptr<ZELCommandsNamespace::IUnknown> owned(error);
        return {DUK_ERR_ERROR, L"unknown framework error"};
    }
}

}  // namespace TavoShell
