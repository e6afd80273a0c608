#pragma once

#include <memory>

#include "FrameGeometry.h"
#include "RenderStyle.h"
#include "RgbImage.h"
#include "ViewProjection.h"

namespace TavoHost {

// Draws the frames of the headless view. The drawer of Mesa's offscreen
// OpenGL lives in a library of its own (libTavoOffscreenGL.so), loaded when
// the first frame is drawn: Mesa brings its compiler along, and loading it
// would otherwise slow every start of every program that links the core.
class FrameDrawer {
  public:
    virtual ~FrameDrawer() = default;
    // Throws std::runtime_error when the frame cannot be drawn.
    virtual RgbImage Draw(const std::shared_ptr<const FrameGeometry>& geometry,
                          const ViewProjection& projection, const RenderStyle& style) = 0;
};

}  // namespace TavoHost

// The entry point of the drawer's library: a new drawer, owned by the caller.
#define TAVO_FRAME_DRAWER_ENTRY "TavoCreateFrameDrawer"
extern "C" {
typedef TavoHost::FrameDrawer* (*TavoCreateFrameDrawerFunction)();
}
