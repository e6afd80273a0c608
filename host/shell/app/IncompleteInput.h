#pragma once

#include <string>

#include "duktape.h"

namespace TavoShell {

// True when `code` does not compile only because it stops in the middle of a
// statement ("function f(a) {"), so that the prompt should read on. Compiles
// without running anything.
bool EndsInsideStatement(duk_context* context, const std::wstring& code);

}  // namespace TavoShell
