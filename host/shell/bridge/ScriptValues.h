#pragma once

#include <string>
#include <string_view>

#include "ZELCommandsHost/WeakValue.h"
#include "bridge/ScriptArrays.h"
#include "duktape.h"

namespace TavoShell {

// Reads the script value at `index` into `out` as the command infrastructure
// holds a value of `typeScriptType` ("boolean", "string", "string[]" or
// "number[]"). The type is checked before anything else is read; arrays are
// read with the limits of ScriptArrays. A type without a reader is a fault of
// the shell: std::logic_error.
ReadOutcome ReadArgumentValue(duk_context* context, duk_idx_t index,
                              std::string_view typeScriptType,
                              ZELCommandsNamespace::WeakValue& out);

// Pushes the script form of `value`: booleans, numbers and strings as such,
// arrays as arrays.
void PushScriptValue(duk_context* context, const ZELCommandsNamespace::WeakValue& value);

// The type of the value at `index` for messages: "undefined", "null",
// "boolean", "number", "string", "function", "object", and for arrays the
// element type ("string[]", "number[]", "boolean[]", "[]" when empty,
// "mixed array" otherwise). An array longer than any reader takes is only
// "array", so that describing it costs no more than reading it would.
std::wstring DescribeScriptType(duk_context* context, duk_idx_t index);

}  // namespace TavoShell
