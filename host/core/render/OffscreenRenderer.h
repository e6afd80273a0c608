#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "FrameDrawer.h"

struct osmesa_context;

namespace TavoHost {

// The library libTavoOffscreenGL.so: draws frames with Mesa's offscreen OpenGL, on the CPU: mesh
// faces lit by a light at the eye, curves as lines and point clouds as points, over a background
// that runs from its top colour to its bottom colour.
//
// A face that looks straight at the eye shows the face colour itself; faces
// turned away darken to 30 % of it. Faces with an opacity below 1 are
// blended over everything else.
//
// The context is made when the first frame is drawn and kept; the geometry
// stays uploaded while the same geometry is drawn again. Frames are drawn
// on the calling thread, one at a time.
class OffscreenRenderer : public FrameDrawer {
  public:
    OffscreenRenderer() = default;
    ~OffscreenRenderer() override;
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Throws std::runtime_error when Mesa cannot draw it.
    RgbImage Draw(const std::shared_ptr<const FrameGeometry>& geometry,
                  const ViewProjection& projection, const RenderStyle& style) override;

  private:
    void MakeCurrent(int width, int height);
    void Upload(const std::shared_ptr<const FrameGeometry>& geometry);
    void ReleaseBuffers();

    osmesa_context* context_ = nullptr;
    std::vector<std::uint8_t> colourBuffer_;  // RGBA, bottom row first
    std::shared_ptr<const FrameGeometry> uploaded_;
    unsigned buffers_[4] = {0, 0, 0, 0};  // triangle positions and normals, lines, points
};

}  // namespace TavoHost
