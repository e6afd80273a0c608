#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ViewerWindow.h"
#include "app/ScriptHost.h"

namespace TavoViewer {

// The window's side of the viewer: what a person does in the window becomes
// the core's camera moves, key combinations and pick rays, and the core's
// view is shown in the window whenever it renders.
//
// Content changes redraw the window only when the core's view renders them,
// that is while updating on content change is on; moving the camera and
// resizing the window render the view at the window's size.
class Viewer {
  public:
    Viewer(TavoShell::ScriptHost& host, ViewerWindow& window, bool verbose);

    // Handles what happened in the window since the last call, then shows a
    // frame that the view rendered meanwhile.
    void HandleEvents();
    // Shows the last picture again when the window asks for it, without
    // handling anything else: for the time a script runs.
    void AnswerWhileBusy();

  private:
    struct Drag {
        int button = 0;
        int modifiers = 0;
        double startX = 0.0;
        double startY = 0.0;
        double lastX = 0.0;
        double lastY = 0.0;
        bool moved = false;
    };
    using Clock = std::chrono::steady_clock;

    void Handle(const InputEvent& event);
    void OnKey(int key, int modifiers);
    void OnButtonDown(const InputEvent& event);
    void OnButtonUp(const InputEvent& event);
    void OnMove(const InputEvent& event);
    void Fit();
    void ResetView();
    void SaveScreenshot();
    void Pick(double x, double y);
    // Renders the view at the window's size and shows it.
    void Redraw();
    void ShowRenderedFrame();
    void UpdateTitle();

    TavoShell::ScriptHost& host_;
    ViewerWindow& window_;
    bool verbose_;
    std::optional<Drag> drag_;
    bool redrawWanted_ = false;
    int shownRenderCount_ = -1;
    Clock::time_point lastClick_{};
    double lastClickX_ = 0.0;
    double lastClickY_ = 0.0;
    int screenshots_ = 0;
    std::string title_;
};

}  // namespace TavoViewer
