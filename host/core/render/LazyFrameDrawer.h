#pragma once

#include <memory>

#include "FrameDrawer.h"

namespace TavoHost {

// The drawer of Mesa's offscreen OpenGL, loaded from libTavoOffscreenGL.so
// beside the running program when the first frame is drawn.
class LazyFrameDrawer : public FrameDrawer {
  public:
    // Throws std::runtime_error when the library cannot be loaded, and as the
    // drawer does.
    RgbImage Draw(const std::shared_ptr<const FrameGeometry>& geometry,
                  const ViewProjection& projection, const RenderStyle& style) override;

  private:
    std::unique_ptr<FrameDrawer> drawer_;
};

}  // namespace TavoHost
