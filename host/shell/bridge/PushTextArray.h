#pragma once

#include <string>
#include <vector>

#include "duktape.h"

namespace TavoShell {

// Pushes a script array of the texts, in order.
void PushTextArray(duk_context* context, const std::vector<std::wstring>& texts);

}  // namespace TavoShell
