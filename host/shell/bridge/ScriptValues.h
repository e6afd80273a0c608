#pragma once

#include <string>

#include "ZELCommands/StrongTypes.h"
#include "ZELCommandsHost/WeakValue.h"
#include "bridge/ScriptArrays.h"
#include "duktape.h"

namespace TavoShell {

// Reads the script value at `index` into `out` as the command infrastructure
// holds a value of one strong type. The type is checked before anything else
// is read; arrays are read with the limits of ScriptArrays.
using ArgumentReader = ReadOutcome (*)(duk_context* context, duk_idx_t index,
                                       ZELCommandsNamespace::WeakValue& out);

// The reader of arguments of `type` (boolean, string, string[] or number[]),
// chosen once per argument of a command; nullptr for a type that the shell
// reads no arguments of.
ArgumentReader ArgumentReaderOf(const ZELCommandsNamespace::StrongTypeBase& type);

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
