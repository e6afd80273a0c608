#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "FrameGeometry.h"
#include "HeadlessCamera.h"
#include "LazyFrameDrawer.h"
#include "RenderStyle.h"
#include "RgbImage.h"
#include "SceneContent.h"
#include "ViewProjection.h"
#include "ZELVizCore/View3D.h"

namespace TavoHost {

// A 3D view without a window: it renders the document through its camera
// into a picture of its size, with Mesa's offscreen OpenGL. Content changes
// render at once while updating on content change is on; while it is off
// they leave the view stale until UpdateView.
//
// A render fixes what the frame shows (content, camera, colours, size); its
// pixels are drawn when they are first asked for, so renders nobody looks at
// cost nothing.
class HeadlessView : public ZELVizCore::IView3D, public ZELVizCore::ICameraProvider {
  public:
    using Content = std::shared_ptr<const SceneContent>;
    static constexpr int kDefaultWidth = 640;
    static constexpr int kDefaultHeight = 480;
    static constexpr int kMaxSide = 4096;

    // `content` answers the document's current content (nullptr: empty).
    explicit HeadlessView(std::function<Content()> content);

    ZELVizCore::Camera* GetCamera() override { return &camera_; }
    HeadlessCamera& Camera() { return camera_; }
    // Where the colours of a frame come from; the default style until set.
    void SetStyleSource(std::function<RenderStyle()> style) { style_ = std::move(style); }

    void Render();
    void OnContentChanged();
    // Answers the setting in force before.
    bool SetUpdateOnContentChange(bool enable);
    bool UpdatesOnContentChange() const { return updateOnContentChange_; }
    // Renders when `force` is set or the view is stale.
    void Update(bool force);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // False for sides outside 1 to kMaxSide pixels.
    static bool IsValidSize(int width, int height);
    // Makes `width` x `height` the view's size, renders and answers the
    // frame. The size must be valid. Throws std::runtime_error when Mesa
    // cannot draw.
    const RgbImage& RenderImage(int width, int height);
    // The frame of the last render; empty before the first. Throws as
    // RenderImage does.
    const RgbImage& LastFrame();
    // Whether the frame of the last render shows any of the content: a pixel
    // that differs from the same frame drawn without content. False before
    // the first render, for an empty document, for content out of the
    // camera's sight and for content drawn in the background's colours.
    // Throws as RenderImage does.
    bool LastFrameShowsContent();

    struct Pick {
        WorldRay ray;
        std::optional<double> distance;  // to the first triangle hit
    };
    // The ray from the camera through the centre of pixel (x, y) of the
    // view's size (the size of the last render), counted from the top left.
    // The pixel must lie inside.
    Pick PickAt(int x, int y);

    int RenderCount() const { return renderCount_; }
    bool IsStale() const { return stale_; }

  private:
    ViewProjection Projection(const Content& content) const;
    std::shared_ptr<const FrameGeometry> GeometryOf(const Content& content);

    struct FrameRequest {
        Content content;
        ViewProjection projection;
        RenderStyle style;
    };

    std::function<Content()> content_;
    std::function<RenderStyle()> style_;
    HeadlessCamera camera_;
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    std::optional<FrameRequest> pending_;
    std::optional<FrameRequest> drawn_;  // what frame_ shows
    RgbImage frame_;
    Content flattened_;
    std::shared_ptr<const FrameGeometry> geometry_;
    LazyFrameDrawer drawer_;
    int renderCount_ = 0;
    bool stale_ = false;
    bool updateOnContentChange_ = true;
};

}  // namespace TavoHost
