/*
 * Connects the window to the core: queued input events become key bindings, camera moves, picks
 * and file loads, and the resulting picture goes back to the window. Handlers that change the
 * camera only set `redrawWanted_`; HandleEvents draws once after the whole batch. A render counter
 * tells it whether the view was rendered elsewhere meanwhile, so that such a frame is shown
 * without rendering it again.
 */
#include "Viewer.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "CameraMoves.h"
#include "KeyCombination.h"
#include "ScriptRuns.h"
#include "TextEncoding.h"
#include "bridge/WriteLine.h"

namespace TavoViewer {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Further than this from where the button went down, and it is a drag, not a click.
constexpr double kClickSlop = 4.0;
// Measured from the release of the first click to the press of the second.
constexpr auto kDoubleClickTime = std::chrono::milliseconds(400);
// One wheel step brings the eye this much nearer.
constexpr double kZoomPerStep = 1.15;

bool IsPan(int button, int modifiers) {
    return button != GLFW_MOUSE_BUTTON_LEFT || (modifiers & GLFW_MOD_SHIFT) != 0;
}

}  // namespace

Viewer::Viewer(TavoShell::ScriptHost& host, ViewerWindow& window, bool verbose)
    : host_(host), window_(window), verbose_(verbose) {
    // Makes the first HandleEvents draw the view before there is any input.
    redrawWanted_ = true;
}

void Viewer::HandleEvents() {
    for (const InputEvent& event : window_.TakeEvents()) {
        Handle(event);
    }
    if (redrawWanted_) {
        Redraw();
    } else {
        ShowRenderedFrame();
    }
    UpdateTitle();
}

void Viewer::AnswerWhileBusy() {
    window_.PollEvents();
    // What the person did meanwhile waits until the script is done.
    if (window_.TakeRefreshes()) {
        window_.ShowAgain();
    }
}

void Viewer::Handle(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::Key:
            OnKey(event.key, event.modifiers);
            break;
        case InputEvent::Kind::ButtonDown:
            OnButtonDown(event);
            break;
        case InputEvent::Kind::ButtonUp:
            OnButtonUp(event);
            break;
        case InputEvent::Kind::Move:
            OnMove(event);
            break;
        case InputEvent::Kind::Scroll:
            // Steps multiply: a scroll of 2 gives 1.15 * 1.15 = 1.3225, and -1 gives 1 / 1.15,
            // which undoes one step.
            Dolly(host_.Core().GetView().Camera(), std::pow(kZoomPerStep, event.scroll));
            redrawWanted_ = true;
            break;
        case InputEvent::Kind::Drop:
            // The first dropped file is opened and the others are imported after it. A file that
            // fails is reported and does not stop the rest.
            for (std::size_t i = 0; i < event.paths.size(); ++i) {
                LoadModelFile(host_, event.paths[i], i == 0, verbose_);
            }
            break;
        case InputEvent::Kind::Refresh:
            // The last picture can be shown again only while its size still fits the window; after
            // a resize the view has to be rendered anew.
            if (window_.Width() != host_.Core().GetView().Width() ||
                window_.Height() != host_.Core().GetView().Height()) {
                redrawWanted_ = true;
            } else {
                window_.ShowAgain();
            }
            break;
    }
}

void Viewer::OnKey(int key, int modifiers) {
    const std::optional<std::wstring> combination = KeyCombination(key, modifiers);
    // A binding goes before the viewer's own keys, even when running it fails: a script that binds
    // "F" takes over the key that fits the view.
    if (combination && host_.Core().HasBinding(*combination)) {
        const TavoHost::Expected<void> pressed = host_.Core().PressKey(*combination);
        if (!pressed) {
            TavoShell::WriteLine(stderr, TavoCore::Utf8ToUtf16(pressed.failure().text));
        }
        return;
    }
    if (modifiers != 0) {
        return;
    }
    switch (key) {
        case GLFW_KEY_F:
            Fit();
            break;
        case GLFW_KEY_R:
            ResetView();
            break;
        case GLFW_KEY_P:
            SaveScreenshot();
            break;
        case GLFW_KEY_Q:
        case GLFW_KEY_ESCAPE:
            window_.RequestClose();
            break;
        default:
            break;
    }
}

// A press either completes a double click or starts a drag; whether that drag was really a click
// is settled on release.
void Viewer::OnButtonDown(const InputEvent& event) {
    if (drag_) {
        return;  // a second button during a drag changes nothing
    }
    const Clock::time_point now = Clock::now();
    const bool doubleClick = now - lastClick_ < kDoubleClickTime &&
                             std::hypot(event.x - lastClickX_, event.y - lastClickY_) < kClickSlop;
    if (doubleClick && event.button == GLFW_MOUSE_BUTTON_LEFT) {
        // Forgetting the click keeps a quick third press from counting as another double click. No
        // drag is started either, so the release that follows picks nothing.
        lastClick_ = {};
        Fit();
        return;
    }
    // The modifiers are kept as they were at the press, so pressing or releasing Shift halfway
    // does not switch between orbit and pan.
    drag_ = Drag{event.button, event.modifiers, event.x, event.y, event.x, event.y, false};
}

void Viewer::OnButtonUp(const InputEvent& event) {
    if (!drag_ || drag_->button != event.button) {
        return;
    }
    const bool click = !drag_->moved && event.button == GLFW_MOUSE_BUTTON_LEFT;
    drag_.reset();
    if (click) {
        lastClick_ = Clock::now();
        lastClickX_ = event.x;
        lastClickY_ = event.y;
        Pick(event.x, event.y);
    }
}

void Viewer::OnMove(const InputEvent& event) {
    if (!drag_) {
        return;
    }
    // Small movements are ignored until the drag first leaves the slop. From then on `moved` stays
    // set, so returning to the start does not turn the drag back into a click. The last position
    // is not updated before that, so no distance is lost: a press at 100 followed by moves to 103
    // and 105 first moves the camera by 5 pixels.
    if (!drag_->moved &&
        std::hypot(event.x - drag_->startX, event.y - drag_->startY) < kClickSlop) {
        return;
    }
    drag_->moved = true;
    // Both directions are divided by the height, so equal distances on screen count equally
    // whatever the window's shape. Dragging over half the height orbits by half of pi. The
    // fallback to 1 avoids dividing by zero.
    const double height = window_.Height() > 0 ? window_.Height() : 1;
    const double dx = (event.x - drag_->lastX) / height;
    const double dy = (event.y - drag_->lastY) / height;
    drag_->lastX = event.x;
    drag_->lastY = event.y;
    TavoHost::HeadlessCamera& camera = host_.Core().GetView().Camera();
    if (IsPan(drag_->button, drag_->modifiers)) {
        Pan(camera, dx, -dy);
    } else {
        Orbit(camera, dx * kPi, dy * kPi);
    }
    redrawWanted_ = true;
}

void Viewer::Fit() {
    host_.Core().GetView().Camera().FitContent();
    redrawWanted_ = true;
}

void Viewer::ResetView() {
    TavoHost::HeadlessCamera& camera = host_.Core().GetView().Camera();
    // The orientation comes first, so that the content is fitted as seen from the default
    // direction.
    camera.RestoreDefaultOrientation();
    camera.FitContent();
    redrawWanted_ = true;
}

void Viewer::SaveScreenshot() {
    std::string name;
    std::error_code ignored;
    // Names already on disk are skipped, so earlier pictures are not overwritten. If the check
    // itself fails, `exists` answers false, the loop ends and saving reports any trouble.
    do {
        name = "tavo-view-" + std::to_string(++screenshots_) + ".png";
    } while (std::filesystem::exists(name, ignored));
    const TavoHost::Expected<void> saved =
        host_.Core().SaveViewImage(name, window_.Width(), window_.Height());
    if (saved) {
        std::printf("Saved the picture as %s\n", name.c_str());
        std::fflush(stdout);
    } else {
        TavoShell::WriteLine(stderr, TavoCore::Utf8ToUtf16(saved.failure().text));
    }
}

void Viewer::Pick(double x, double y) {
    TavoHost::HeadlessView& view = host_.Core().GetView();
    // Window coordinates can serve as pixels of the view only when both have the same size, so a
    // resize not yet drawn is caught up with first.
    if (view.Width() != window_.Width() || view.Height() != window_.Height()) {
        Redraw();
    }
    const int pixelX = static_cast<int>(x);
    const int pixelY = static_cast<int>(y);
    if (pixelX < 0 || pixelY < 0 || pixelX >= view.Width() || pixelY >= view.Height()) {
        return;
    }
    const TavoHost::Expected<void> picked = host_.Core().PickAt(pixelX, pixelY);
    if (!picked) {
        TavoShell::WriteLine(stderr, TavoCore::Utf8ToUtf16(picked.failure().text));
    }
}

void Viewer::Redraw() {
    // Cleared before drawing, so a failure is reported once and not repeated on each pass until
    // something asks for a redraw again.
    redrawWanted_ = false;
    if (window_.Width() <= 0 || window_.Height() <= 0) {
        return;
    }
    try {
        window_.Show(host_.Core().GetView().RenderImage(window_.Width(), window_.Height()));
    } catch (const std::runtime_error& failure) {
        std::fprintf(stderr, "tavo-view: cannot draw the view: %s\n", failure.what());
    }
    // Read after rendering, so that ShowRenderedFrame does not take this frame for a new one.
    shownRenderCount_ = host_.Core().GetView().RenderCount();
}

// Shows a frame that was rendered other than by Redraw, recognised by a changed render count. The
// count is noted before showing, so a frame that fails is not tried again.
void Viewer::ShowRenderedFrame() {
    TavoHost::HeadlessView& view = host_.Core().GetView();
    if (view.RenderCount() == shownRenderCount_) {
        return;
    }
    shownRenderCount_ = view.RenderCount();
    try {
        window_.Show(view.LastFrame());
    } catch (const std::runtime_error& failure) {
        std::fprintf(stderr, "tavo-view: cannot draw the view: %s\n", failure.what());
    }
}

void Viewer::UpdateTitle() {
    const std::wstring& file = host_.Core().DocumentFileName();
    std::string title = "tavo-view";
    if (!file.empty()) {
        const std::wstring types = host_.Core().GetSession().Document().GetContentIdsShort();
        title = std::filesystem::path(TavoCore::Utf16ToUtf8(file)).filename().string() + " (" +
                TavoCore::Utf16ToUtf8(types) + ") - tavo-view";
    }
    // This runs after each batch of events, so the window is only called when the text has
    // changed.
    if (title != title_) {
        title_ = title;
        window_.SetTitle(title_);
    }
}

}  // namespace TavoViewer
