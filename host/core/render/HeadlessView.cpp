/*
 * Turns the current content, camera, style and size into a frame request, and draws it when the
 * picture is asked for. Render replaces any request still waiting, so several renders in a row
 * cost one drawing, made by LastFrame. Frames and picks share one cached flattening of the content
 * through GeometryOf. Content changes either render at once or mark the view stale for Update.
 */
#include "HeadlessView.h"

#include <utility>

#include "TriangleHit.h"

namespace TavoHost {

// Both camera callbacks hold this, so the view must stay at its address while the camera is in
// use.
HeadlessView::HeadlessView(std::function<Content()> content)
    : content_(std::move(content)),
      style_([] { return RenderStyle(); }),
      camera_(
          [this]() -> std::optional<Bounds> {
              const Content content = content_();
              return content ? content->GetBounds() : std::nullopt;
          },
          [this] { Render(); }) {}

ViewProjection HeadlessView::Projection(const Content& content) const {
    return ViewProjection(camera_.GetEye(), camera_.GetTarget(), camera_.GetUp(),
                          camera_.GetFieldOfView(), width_, height_,
                          content ? content->GetBounds() : std::nullopt);
}

std::shared_ptr<const FrameGeometry> HeadlessView::GeometryOf(const Content& content) {
    if (!content) {
        return nullptr;
    }
    // Comparing pointers is enough because flattened_ keeps its content alive, so a new content
    // cannot appear at the same address. It is set after geometry_, so if flattening throws, the
    // old pair still matches.
    if (content != flattened_) {
        // Contents never change once made, so one flattening serves every
        // frame and pick of the same content.
        geometry_ = std::make_shared<const FrameGeometry>(FlattenScene(*content));
        flattened_ = content;
    }
    return geometry_;
}

void HeadlessView::Render() {
    const Content content = content_();
    pending_ = FrameRequest{content, Projection(content), style_()};
    ++renderCount_;
    stale_ = false;
}

const RgbImage& HeadlessView::LastFrame() {
    if (pending_) {
        // If drawing throws, pending_ stays set and the next call tries the same request again.
        frame_ = drawer_.Draw(GeometryOf(pending_->content), pending_->projection, pending_->style);
        drawn_ = std::move(pending_);
        // A moved-from optional still counts as holding a value; without the reset each call would
        // draw again.
        pending_.reset();
    }
    return frame_;
}

bool HeadlessView::LastFrameShowsContent() {
    const RgbImage& frame = LastFrame();
    // Uses the content the frame was drawn from, which may no longer be the document's current
    // one.
    const std::shared_ptr<const FrameGeometry> geometry =
        drawn_ ? GeometryOf(drawn_->content) : nullptr;
    if (!geometry) {
        return false;
    }
    // The same drawer with the same numbers draws the background alike to
    // the bit, so any difference is content.
    const RgbImage background = drawer_.Draw(nullptr, drawn_->projection, drawn_->style);
    return background.pixels != frame.pixels;
}

bool HeadlessView::IsValidSize(int width, int height) {
    return width >= 1 && width <= kMaxSide && height >= 1 && height <= kMaxSide;
}

const RgbImage& HeadlessView::RenderImage(int width, int height) {
    width_ = width;
    height_ = height;
    Render();
    return LastFrame();
}

HeadlessView::Pick HeadlessView::PickAt(int x, int y) {
    const Content content = content_();
    Pick pick;
    // Half a pixel is added to reach the centre: pixel (0, 0) is hit at (0.5, 0.5).
    pick.ray = Projection(content).RayThrough(x + 0.5, y + 0.5);
    if (const std::shared_ptr<const FrameGeometry> geometry = GeometryOf(content)) {
        pick.distance = FirstTriangleHit(*geometry, pick.ray);
    }
    return pick;
}

void HeadlessView::OnContentChanged() {
    if (!updateOnContentChange_) {
        stale_ = true;
        return;
    }
    // Fitting comes before Render, because the request copies the camera as it stands at that
    // moment.
    if (camera_.GetCameraFlag()) {
        camera_.FitContent();
    }
    Render();
}

bool HeadlessView::SetUpdateOnContentChange(bool enable) {
    const bool before = updateOnContentChange_;
    updateOnContentChange_ = enable;
    return before;
}

void HeadlessView::Update(bool force) {
    if (force || stale_) {
        Render();
    }
}

}  // namespace TavoHost
