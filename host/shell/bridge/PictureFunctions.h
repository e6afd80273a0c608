#pragma once

#include <string>

#include "HeadlessView.h"
#include "bridge/ArgumentTypes.h"
#include "bridge/CallContext.h"

namespace TavoShell {

// A count of pixels or a pixel coordinate; the core checks it against the
// picture, this only keeps what the core gets an int it can name in its
// texts.
using PixelCount = IntegerFrom<1, TavoHost::HeadlessView::kMaxSide>;
using PixelCoordinate = IntegerFrom<0, TavoHost::HeadlessView::kMaxSide - 1>;

// The bodies of the functions that render the view into a file and pick
// through its pixels; their rows are in ShellFunctionTable.cpp.
void SaveViewImage(const CallContext& call, std::wstring path, PixelCount width,
                   PixelCount height);
void PickAt(const CallContext& call, PixelCoordinate x, PixelCoordinate y);

}  // namespace TavoShell
