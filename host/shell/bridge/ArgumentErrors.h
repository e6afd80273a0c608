#pragma once

#include <cstddef>
#include <string>

#include "bridge/ScriptArrays.h"
#include "duktape.h"

namespace TavoShell {

// The one place that reports an argument that a converter did not read
// (`outcome` is not Read), for the module's commands and the shell's own
// functions alike: a ScriptTypeError naming `expected` (a phrase such as "a
// string") and the value's type, or a ScriptRangeError naming the limit that
// an array passed.
[[noreturn]] void ThrowUnreadArgument(duk_context* context, duk_idx_t index,
                                      const ReadOutcome& outcome, const std::string& callName,
                                      std::size_t position, const std::string& name,
                                      const std::string& expected);

// The ScriptTypeError of a required argument left out or given as undefined.
[[noreturn]] void ThrowMissingArgument(const std::string& callName, std::size_t position,
                                       const std::string& name, const std::string& expected);

}  // namespace TavoShell
