#pragma once

#include "ViewSettings.h"
#include "bridge/Arguments.h"

namespace TavoShell {

// Pushes the script form of a colour: an object {red, green, blue} of
// integers from 0 to 255.
void PushColor(duk_context* context, const TavoHost::Color& color);

// The bodies of the colour and view functions, backed by the core's view
// settings; their rows are in ShellFunctionTable.cpp.
duk_ret_t Rgb(const Arguments& arguments);
duk_ret_t SetDefaultFaceColor(const Arguments& arguments);
duk_ret_t SetDefaultEdgeColor(const Arguments& arguments);
duk_ret_t SetDefaultVertexColor(const Arguments& arguments);
duk_ret_t SetDefaultFaceAlpha(const Arguments& arguments);
duk_ret_t SetDefaultEdgeAlpha(const Arguments& arguments);
duk_ret_t SetDefaultVertexAlpha(const Arguments& arguments);
duk_ret_t SetBackgroundColor(const Arguments& arguments);
duk_ret_t Rerender(const Arguments& arguments);
duk_ret_t SetTessellationParameters(const Arguments& arguments);

}  // namespace TavoShell
