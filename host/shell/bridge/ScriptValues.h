#pragma once

#include <string>

#include "ZELCommandsHost/WeakValue.h"
#include "duktape.h"

namespace TavoShell {

// The script value at `index` as the command infrastructure sees it. Objects
// other than arrays have no such form and read as undefined; callers that
// must tell them apart use DescribeScriptType.
ZELCommandsNamespace::WeakValue ReadScriptValue(duk_context* context, duk_idx_t index);

// Pushes the script form of `value`: booleans, numbers and strings as such,
// arrays as arrays.
void PushScriptValue(duk_context* context, const ZELCommandsNamespace::WeakValue& value);

// The type of the value at `index` for messages: "undefined", "null",
// "boolean", "number", "string", "function", "object", and for arrays the
// element type ("string[]", "number[]", "boolean[]", "[]" when empty,
// "mixed array" otherwise).
std::wstring DescribeScriptType(duk_context* context, duk_idx_t index);

}  // namespace TavoShell
