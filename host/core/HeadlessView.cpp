/*
 * Counts renders and decides when a content change causes one: at once, after fitting the camera
 * if its flag is set, or later through Update.
 */
#include "HeadlessView.h"

#include <utility>

namespace TavoHost {

HeadlessView::HeadlessView(std::function<std::optional<Bounds>()> contentBounds)
    : camera_(std::move(contentBounds), [this] { Render(); }) {}

void HeadlessView::Render() {
    ++renderCount_;
    stale_ = false;
}

void HeadlessView::OnContentChanged() {
    if (!updateOnContentChange_) {
        stale_ = true;
        return;
    }
    if (camera_.GetCameraFlag()) {
        camera_.FitContent();
    }
    Render();
}

bool HeadlessView::SetUpdateOnContentChange(bool enable) {
    const bool before = updateOnContentChange_;
    // Turning updates on again renders nothing by itself; a stale view stays stale until the next
    // Render.
    updateOnContentChange_ = enable;
    return before;
}

void HeadlessView::Update(bool force) {
    if (force || stale_) {
        Render();
    }
}

}  // namespace TavoHost
