#pragma once

#include <string>

#include "duktape.h"

namespace TavoShell {

// The text that shows the value at `index`, as the prompt and console.log
// show it: arrays and other objects (but functions and errors) as JSON,
// where an object met again inside itself stands as "[Circular]" instead of
// failing; everything else, strings included, as String(value) gives it. An
// error of the value's own code (a toJSON that throws) reaches the caller.
std::wstring ValueText(duk_context* context, duk_idx_t index);

}  // namespace TavoShell
