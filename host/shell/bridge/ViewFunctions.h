#pragma once

#include "bridge/CoreAccess.h"
#include "duktape.h"

namespace TavoShell {

// The colour and view functions that the module's start-up script and
// scripts call, backed by the core's view settings:
//   on `app`:  Color.RGB(red, green, blue), setDefaultFaceColor(colour),
//              setDefaultEdgeColor, setDefaultVertexColor, setDefaultFaceAlpha(alpha),
//              setDefaultEdgeAlpha, setDefaultVertexAlpha,
//              setBackgroundColor(index, colour)
//   on `view`: rerender(), setTessellationParameters([sag[, step[, maxAngle]]])
// A colour is an object {red, green, blue} of integers from 0 to 255.
// `core` must outlive the engine's use of the functions.
// Pushes the script form of a colour.
void PushColor(duk_context* context, const TavoHost::Color& color);

void DefineViewFunctions(duk_context* context, duk_idx_t app, duk_idx_t view, CoreAccess& core);

}  // namespace TavoShell
