/*
 * Opens the viewer's window through GLFW, draws pictures into it with plain Xlib calls and queues
 * what a person does there. GLFW calls the static callbacks while WaitEvents or PollEvents runs
 * glfwPollEvents; they find their ViewerWindow through the window's user pointer and append to
 * events_, which TakeEvents then hands over. In the other direction Show keeps a copy of the
 * picture, and Blit scales it to the current window size, converts it to the screen's pixel format
 * and sends it. ShowAgain repeats that last step from the kept copy.
 */
#include "ViewerWindow.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <utility>

namespace TavoViewer {
namespace {

// How far a colour channel's mask lies from bit 0, and how many bits it has.
struct Channel {
    int shift = 0;
    int bits = 0;
};

// For the mask 0xF800 the first loop counts a shift of 11 and the second 5 bits. A mask of 0 skips
// both loops, and Place then shifts all eight bits of the value away, so that channel adds
// nothing.
Channel ChannelOf(unsigned long mask) {
    Channel channel;
    while (mask != 0 && (mask & 1UL) == 0) {
        mask >>= 1;
        ++channel.shift;
    }
    while ((mask & 1UL) != 0) {
        mask >>= 1;
        ++channel.bits;
    }
    return channel;
}

// Fits an 8-bit value to the channel's width and moves it into position. With 5 bits at shift 11,
// 255 becomes 31 and then 0xF800; with 10 bits, 255 becomes 1020.
std::uint32_t Place(std::uint8_t value, const Channel& channel) {
    return static_cast<std::uint32_t>(channel.bits >= 8 ? value << (channel.bits - 8)
                                                        : value >> (8 - channel.bits))
           << channel.shift;
}

// glfwGetError also clears the error it returns, so a second call for the same failure would find
// no reason.
std::string glfwFailure() {
    const char* description = nullptr;
    glfwGetError(&description);
    return description != nullptr ? description : "no reason given";
}

}  // namespace

// The window system's side: the picture goes to the window as an image of
// the screen's own pixel format, without OpenGL, so that the offscreen
// drawer's OpenGL is the only one in the process.
struct ViewerWindow::Native {
    // The display and the window belong to GLFW, which closes them; the graphics context is made
    // here and is the one thing the destructor has to free itself.
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    Channel red;
    Channel green;
    Channel blue;
};

ViewerWindow::ViewerWindow(int width, int height, const std::string& title) {
    if (glfwInit() != GLFW_TRUE) {
        throw std::runtime_error("cannot open a window: " + glfwFailure());
    }
    // Without this hint GLFW would create an OpenGL context along with the window.
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    window_ = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    if (window_ == nullptr) {
        // The reason is copied before glfwTerminate, which ends the life of GLFW's own string.
        // Terminating here is needed because the destructor doesn't run when a constructor throws.
        const std::string reason = glfwFailure();
        glfwTerminate();
        throw std::runtime_error("cannot open a window: " + reason);
    }
    native_ = std::make_unique<Native>();
    native_->display = glfwGetX11Display();
    native_->window = glfwGetX11Window(window_);
    // An image sent to the window must have the window's own depth, or the X server refuses it, so
    // depth and visual are read from the window and not assumed.
    XWindowAttributes attributes{};
    XGetWindowAttributes(native_->display, native_->window, &attributes);
    native_->visual = attributes.visual;
    native_->depth = attributes.depth;
    native_->red = ChannelOf(native_->visual->red_mask);
    native_->green = ChannelOf(native_->visual->green_mask);
    native_->blue = ChannelOf(native_->visual->blue_mask);
    native_->gc = XCreateGC(native_->display, native_->window, 0, nullptr);
    // The callbacks report only changes, so the first size and pointer position are asked for
    // here. A click before any motion takes its place from them.
    glfwGetFramebufferSize(window_, &width_, &height_);
    glfwGetCursorPos(window_, &cursorX_, &cursorY_);

    // The callbacks read this pointer without a check, so it is set before they are installed. It
    // stays valid because the class can't be copied or moved.
    glfwSetWindowUserPointer(window_, this);
    glfwSetKeyCallback(window_, &ViewerWindow::OnKey);
    glfwSetMouseButtonCallback(window_, &ViewerWindow::OnButton);
    glfwSetCursorPosCallback(window_, &ViewerWindow::OnMove);
    glfwSetScrollCallback(window_, &ViewerWindow::OnScroll);
    glfwSetDropCallback(window_, &ViewerWindow::OnDrop);
    glfwSetWindowRefreshCallback(window_, &ViewerWindow::OnRefresh);
    glfwSetFramebufferSizeCallback(window_, &ViewerWindow::OnResize);
}

ViewerWindow::~ViewerWindow() {
    // The graphics context goes first, while the display connection is still open; glfwTerminate
    // closes that connection.
    XFreeGC(native_->display, native_->gc);
    native_.reset();
    glfwDestroyWindow(window_);
    glfwTerminate();
}

bool ViewerWindow::CloseRequested() const {
    return glfwWindowShouldClose(window_) == GLFW_TRUE;
}

ViewerWindow::Wakeup ViewerWindow::WaitEvents(int descriptor) {
    Wakeup wakeup;
    // What the window system sent is read into its queue ahead of time; the
    // connection tells only of what is still to come.
    XFlush(native_->display);
    // Events that Xlib has already read no longer make the connection readable, so polling with
    // some in the queue could sleep while they wait. When the poll is skipped, `readable` stays
    // false even if the descriptor has data; a later call that does poll reports it.
    if (XPending(native_->display) == 0) {
        pollfd waits[2] = {{ConnectionNumber(native_->display), POLLIN, 0},
                           {descriptor, POLLIN, 0}};
        // A negative descriptor leaves only the window's connection to watch. The timeout of -1
        // means no limit.
        const int ready = poll(waits, descriptor >= 0 ? 2 : 1, -1);
        // errno is read straight after poll, before the GLFW call below can change it.
        wakeup.interrupted = ready < 0 && errno == EINTR;
        // A hang-up counts as readable, so a caller whose descriptor was closed at the other end
        // wakes and can read the end of the file.
        wakeup.readable =
            ready > 0 && descriptor >= 0 && (waits[1].revents & (POLLIN | POLLHUP)) != 0;
    }
    glfwPollEvents();
    return wakeup;
}

void ViewerWindow::PollEvents() {
    glfwPollEvents();
}

std::vector<InputEvent> ViewerWindow::TakeEvents() {
    // Leaves an empty queue behind, so each event is handed out once.
    return std::exchange(events_, {});
}

bool ViewerWindow::TakeRefreshes() {
    const auto refresh = [](const InputEvent& event) {
        return event.kind == InputEvent::Kind::Refresh;
    };
    // remove_if keeps the remaining events in their order, which a press, its motions and its
    // release depend on.
    const auto first = std::remove_if(events_.begin(), events_.end(), refresh);
    const bool any = first != events_.end();
    events_.erase(first, events_.end());
    return any;
}

void ViewerWindow::RequestClose() {
    // Only raises the flag that CloseRequested reads; the window itself stays until the
    // destructor.
    glfwSetWindowShouldClose(window_, GLFW_TRUE);
}

void ViewerWindow::Show(const TavoHost::RgbImage& image) {
    // The copy lets ShowAgain draw after the caller's image has changed or gone.
    shown_ = image;
    Blit();
}

void ViewerWindow::ShowAgain() {
    Blit();
}

void ViewerWindow::SetTitle(const std::string& title) {
    glfwSetWindowTitle(window_, title.c_str());
}

void ViewerWindow::Sync() {
    // False keeps the events that are waiting; True would throw them away.
    XSync(native_->display, False);
}

unsigned long ViewerWindow::NativeWindow() const {
    return native_->window;
}

void ViewerWindow::Blit() {
    if (shown_.width <= 0 || shown_.height <= 0 || width_ <= 0 || height_ <= 0) {
        return;
    }
    pixels_.resize(static_cast<std::size_t>(width_) * height_);
    const Native& native = *native_;
    for (int y = 0; y < height_; ++y) {
        // Picks the nearest source row at or above the exact place. With 300 picture rows in a
        // window of 600, row 599 reads row 299, so the result stays below the picture's height.
        // The product is taken in long long so that large sizes can't overflow int.
        const int sourceY = static_cast<int>(static_cast<long long>(y) * shown_.height / height_);
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
        for (int x = 0; x < width_; ++x) {
            const int sourceX = static_cast<int>(static_cast<long long>(x) * shown_.width / width_);
            const std::uint8_t* rgb = shown_.At(sourceX, sourceY);
            row[x] = Place(rgb[0], native.red) | Place(rgb[1], native.green) |
                     Place(rgb[2], native.blue);
        }
    }
    // The XImage only wraps pixels_, so the vector mustn't be resized before XPutImage has run.
    // The 0 for bytes per line lets Xlib work out the row length from the width and the 32-bit
    // padding.
    XImage* image =
        XCreateImage(native.display, native.visual, static_cast<unsigned>(native.depth), ZPixmap, 0,
                     reinterpret_cast<char*>(pixels_.data()), static_cast<unsigned>(width_),
                     static_cast<unsigned>(height_), 32, 0);
    if (image == nullptr) {
        return;
    }
    XPutImage(native.display, native.window, native.gc, image, 0, 0, 0, 0,
              static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    // XDestroyImage frees the data pointer along with the image, which would release memory that
    // the vector owns.
    image->data = nullptr;  // the pixels are ours
    XDestroyImage(image);
    // Xlib buffers requests; without the flush the picture could wait there until some later call
    // sends it.
    XFlush(native.display);
}

void ViewerWindow::Push(InputEvent event) {
    events_.push_back(std::move(event));
}

void ViewerWindow::OnKey(GLFWwindow* window, int key, int /*scancode*/, int action, int modifiers) {
    // Releases are dropped, and a key held down arrives as repeated Key events that look like new
    // presses.
    if (action != GLFW_PRESS && action != GLFW_REPEAT) {
        return;
    }
    InputEvent event;
    event.kind = InputEvent::Kind::Key;
    event.key = key;
    event.modifiers = modifiers;
    static_cast<ViewerWindow*>(glfwGetWindowUserPointer(window))->Push(std::move(event));
}

void ViewerWindow::OnButton(GLFWwindow* window, int button, int action, int modifiers) {
    InputEvent event;
    event.kind = action == GLFW_PRESS ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
    event.button = button;
    event.modifiers = modifiers;
    auto* self = static_cast<ViewerWindow*>(glfwGetWindowUserPointer(window));
    event.x = self->cursorX_;
    event.y = self->cursorY_;
    self->Push(std::move(event));
}

void ViewerWindow::OnMove(GLFWwindow* window, double x, double y) {
    InputEvent event;
    event.kind = InputEvent::Kind::Move;
    event.x = x;
    event.y = y;
    auto* self = static_cast<ViewerWindow*>(glfwGetWindowUserPointer(window));
    // The position is stored as the motion is queued, so a button or wheel event that follows gets
    // the place the pointer had at that point in the sequence.
    self->cursorX_ = x;
    self->cursorY_ = y;
    self->Push(std::move(event));
}

void ViewerWindow::OnScroll(GLFWwindow* window, double /*x*/, double y) {
    InputEvent event;
    event.kind = InputEvent::Kind::Scroll;
    event.scroll = y;
    auto* self = static_cast<ViewerWindow*>(glfwGetWindowUserPointer(window));
    event.x = self->cursorX_;
    event.y = self->cursorY_;
    self->Push(std::move(event));
}

void ViewerWindow::OnDrop(GLFWwindow* window, int count, const char** paths) {
    InputEvent event;
    event.kind = InputEvent::Kind::Drop;
    // GLFW's path strings last only for the callback, so they are copied into the event.
    event.paths.assign(paths, paths + count);
    static_cast<ViewerWindow*>(glfwGetWindowUserPointer(window))->Push(std::move(event));
}

void ViewerWindow::OnRefresh(GLFWwindow* window) {
    InputEvent event;
    event.kind = InputEvent::Kind::Refresh;
    static_cast<ViewerWindow*>(glfwGetWindowUserPointer(window))->Push(std::move(event));
}

void ViewerWindow::OnResize(GLFWwindow* window, int width, int height) {
    auto* self = static_cast<ViewerWindow*>(glfwGetWindowUserPointer(window));
    // The size changes at once, not when the event is taken, so a Blit in between already fills
    // the new window. The Refresh asks for a redraw and carries no size; Width and Height give it.
    self->width_ = width;
    self->height_ = height;
    InputEvent event;
    event.kind = InputEvent::Kind::Refresh;
    self->Push(std::move(event));
}

}  // namespace TavoViewer
