#pragma once

#include <vector>

#include "ViewSettings.h"
#include "bridge/ShellFunction.h"
#include "duktape.h"

namespace TavoShell {

// Pushes the script form of a colour: an object {red, green, blue} of
// integers from 0 to 255.
void PushColor(duk_context* context, const TavoHost::Color& color);

// The colour functions on App and the view's on View, backed by the core's
// view settings.
std::vector<ShellFunction> ViewFunctions();

}  // namespace TavoShell
