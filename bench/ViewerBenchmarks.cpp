// The desktop viewer at a million triangles, under a virtual X server: a
// frame shown in the window against the same frame drawn offscreen (its
// floor: the window adds the copy to the screen), each while the model turns
// as a drag turns it; and the time from a key press reaching the window to
// the script call bound to it having run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "CameraMoves.h"
#include "ScriptRuns.h"
#include "Viewer.h"
#include "ViewerWindow.h"
#include "app/ModuleLibrary.h"
#include "app/ScriptHost.h"

// Last: the window system's headers define macros (Status, None, ...) that
// clash with names of ours.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kGridSide = 708;  // 2 x 708 x 708 = 1,002,528 triangles

// A binary PLY grid of side x side squares, two triangles each, gently waved.
void WriteGrid(const std::filesystem::path& file, int side) {
    std::ofstream out(file, std::ios::binary);
    const int vertices = (side + 1) * (side + 1);
    out << "ply\nformat binary_little_endian 1.0\nelement vertex " << vertices
        << "\nproperty float x\nproperty float y\nproperty float z\nelement face "
        << 2 * side * side << "\nproperty list uchar int vertex_indices\nend_header\n";
    for (int j = 0; j <= side; ++j) {
        for (int i = 0; i <= side; ++i) {
            const float xyz[3] = {static_cast<float>(i) / side, static_cast<float>(j) / side,
                                  0.1f * static_cast<float>((i * j) % 7) / side};
            out.write(reinterpret_cast<const char*>(xyz), sizeof xyz);
        }
    }
    for (int j = 0; j < side; ++j) {
        for (int i = 0; i < side; ++i) {
            const std::int32_t a = j * (side + 1) + i;
            const std::int32_t faces[2][3] = {{a, a + 1, a + side + 2},
                                              {a, a + side + 2, a + side + 1}};
            for (const auto& face : faces) {
                const std::uint8_t three = 3;
                out.write(reinterpret_cast<const char*>(&three), 1);
                out.write(reinterpret_cast<const char*>(face), sizeof face);
            }
        }
    }
}

// One viewer for every benchmark: the module, the core with the grid open,
// the window, and Ctrl-K bound to a call whose effect the core shows (it
// fires a ray, which the session then holds).
struct ViewerUnderTest {
    TavoShell::ModuleLibrary library;
    std::unique_ptr<TavoShell::ScriptHost> host;
    std::unique_ptr<TavoViewer::ViewerWindow> window;
    std::unique_ptr<TavoViewer::Viewer> viewer;

    ViewerUnderTest() {
        std::string error;
        if (!library.Load(TAVO_MODULE_PATH, error)) {
            throw std::runtime_error("cannot load the module: " + error);
        }
        host = std::make_unique<TavoShell::ScriptHost>(*library.Module(),
                                                       TavoShell::ScriptHostOptions{true, 0, {}});
        window = std::make_unique<TavoViewer::ViewerWindow>(kWidth, kHeight, "tavo-view bench");
        viewer = std::make_unique<TavoViewer::Viewer>(*host, *window, false);
        const std::filesystem::path grid = std::filesystem::temp_directory_path() /
                                           ("tavo-view-bench-" + std::to_string(getpid()) + ".ply");
        WriteGrid(grid, kGridSide);
        const bool loaded = TavoViewer::LoadModelFile(*host, grid.string(), true, false);
        std::filesystem::remove(grid);
        if (!loaded ||
            !TavoViewer::RunScriptText(*host,
                                       L"function onK() { Host.fireRay([0, 0, 0], [0, 0, 1], 1); }"
                                       L"App.setHotkey('Ctrl-K', 'onK()');",
                                       L"bench", false)) {
            throw std::runtime_error("cannot set the viewer up");
        }
        viewer->HandleEvents();
    }

    static ViewerUnderTest& Get() {
        static ViewerUnderTest instance;
        return instance;
    }
};

void OffscreenFrame(benchmark::State& state) {
    ViewerUnderTest& under = ViewerUnderTest::Get();
    TavoHost::HeadlessView& view = under.host->Core().GetView();
    for (auto _ : state) {
        TavoHost::Orbit(view.Camera(), 0.01, 0.0);
        benchmark::DoNotOptimize(view.RenderImage(kWidth, kHeight).pixels.data());
    }
}

void WindowFrame(benchmark::State& state) {
    ViewerUnderTest& under = ViewerUnderTest::Get();
    TavoHost::HeadlessView& view = under.host->Core().GetView();
    for (auto _ : state) {
        TavoHost::Orbit(view.Camera(), 0.01, 0.0);
        under.window->Show(view.RenderImage(kWidth, kHeight));
        under.window->Sync();
    }
}

// A key press as the window system delivers it, to the bound call's effect.
void KeyToBoundCall(benchmark::State& state) {
    ViewerUnderTest& under = ViewerUnderTest::Get();
    Display* display = XOpenDisplay(nullptr);
    XKeyEvent key{};
    key.type = KeyPress;
    key.display = display;
    key.window = under.window->NativeWindow();
    key.root = DefaultRootWindow(display);
    key.state = ControlMask;
    key.keycode = XKeysymToKeycode(display, XK_k);
    key.same_screen = True;
    ZELVizCore::Ray ray;
    for (auto _ : state) {
        XEvent event{};
        event.xkey = key;
        event.xkey.type = KeyPress;
        XSendEvent(display, key.window, True, KeyPressMask, &event);
        event.xkey.type = KeyRelease;
        XSendEvent(display, key.window, True, KeyReleaseMask, &event);
        XFlush(display);
        while (!under.host->Core().GetSession().GetPickRay(ray, 0)) {
            under.window->WaitEvents(-1);
            under.viewer->HandleEvents();
        }
    }
    XCloseDisplay(display);
}

}  // namespace

BENCHMARK(OffscreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(KeyToBoundCall)->Unit(benchmark::kMicrosecond)->UseRealTime();
