#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RgbImage.h"

struct GLFWwindow;

namespace TavoViewer {

// What a person did in the window, in the order it happened. Positions are
// in the window's pixels, counted from its top left corner.
struct InputEvent {
    enum class Kind { Key, ButtonDown, ButtonUp, Move, Scroll, Drop, Refresh };
    Kind kind = Kind::Refresh;
    int key = 0;     // Key: the window system's key code
    int button = 0;  // ButtonDown, ButtonUp
    int modifiers = 0;
    double x = 0.0;
    double y = 0.0;
    double scroll = 0.0;             // Scroll: steps, positive away from the person
    std::vector<std::string> paths;  // Drop: the files, in the order given
};

// A desktop window that shows pictures drawn elsewhere: the frames of the
// core's view, drawn offscreen by the same drawer that draws View.saveImage's
// pictures, are copied into it as they are. It collects what a person does
// in it as InputEvents. One per process, on the thread that made it.
class ViewerWindow {
  public:
    // Throws std::runtime_error when no window can be opened (no display).
    ViewerWindow(int width, int height, const std::string& title);
    ~ViewerWindow();
    ViewerWindow(const ViewerWindow&) = delete;
    ViewerWindow& operator=(const ViewerWindow&) = delete;

    bool CloseRequested() const;
    // Waits until something happens in the window, `descriptor` (unless -1)
    // can be read or a signal arrives, then collects what happened.
    struct Wakeup {
        bool readable = false;     // `descriptor` can be read
        bool interrupted = false;  // a signal ended the wait
    };
    Wakeup WaitEvents(int descriptor);
    // Collects what happened without waiting.
    void PollEvents();
    std::vector<InputEvent> TakeEvents();
    // Drops the Refresh events collected so far, leaving the others; true
    // when there was one.
    bool TakeRefreshes();
    void RequestClose();

    // The window's size in pixels.
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Shows `image`, stretched to the window when its size differs.
    void Show(const TavoHost::RgbImage& image);
    // Shows the last picture again, at the window's size now.
    void ShowAgain();
    void SetTitle(const std::string& title);
    // Waits until the window system has done what was asked of it so far.
    void Sync();
    // The window system's own name of the window, for programs that send it
    // events.
    unsigned long NativeWindow() const;

  private:
    static void OnKey(GLFWwindow* window, int key, int scancode, int action, int modifiers);
    static void OnButton(GLFWwindow* window, int button, int action, int modifiers);
    static void OnMove(GLFWwindow* window, double x, double y);
    static void OnScroll(GLFWwindow* window, double x, double y);
    static void OnDrop(GLFWwindow* window, int count, const char** paths);
    static void OnRefresh(GLFWwindow* window);
    static void OnResize(GLFWwindow* window, int width, int height);
    void Push(InputEvent event);
    void Blit();

    GLFWwindow* window_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::vector<InputEvent> events_;
    // Where the pointer was when the last motion that reached us happened.
    // Buttons and the wheel take their place from it: asking the window
    // system answers where the pointer is now, which a busy program reads
    // only after the pointer has moved on.
    double cursorX_ = 0.0;
    double cursorY_ = 0.0;
    TavoHost::RgbImage shown_;
    std::vector<std::uint32_t> pixels_;  // as the window system takes them
    struct Native;
    std::unique_ptr<Native> native_;
};

}  // namespace TavoViewer
