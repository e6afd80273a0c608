#pragma once

#include <functional>
#include <optional>

#include "HeadlessCamera.h"
#include "ZELVizCore/View3D.h"

namespace TavoHost {

// A 3D view without a window: rendering only counts. Content changes render
// at once while updating on content change is on; while it is off they
// leave the view stale until UpdateView.
class HeadlessView : public ZELVizCore::IView3D, public ZELVizCore::ICameraProvider {
  public:
    explicit HeadlessView(std::function<std::optional<Bounds>()> contentBounds);

    ZELVizCore::Camera* GetCamera() override { return &camera_; }
    HeadlessCamera& Camera() { return camera_; }

    void Render();
    void OnContentChanged();
    // Answers the setting in force before.
    bool SetUpdateOnContentChange(bool enable);
    bool UpdatesOnContentChange() const { return updateOnContentChange_; }
    // Renders when `force` is set or the view is stale.
    void Update(bool force);

    int RenderCount() const { return renderCount_; }
    bool IsStale() const { return stale_; }

  private:
    HeadlessCamera camera_;
    int renderCount_ = 0;
    bool stale_ = false;
    bool updateOnContentChange_ = true;
};

}  // namespace TavoHost
