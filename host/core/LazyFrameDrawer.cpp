#include "LazyFrameDrawer.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace TavoHost {
namespace {

constexpr const char* kLibraryName = "libTavoOffscreenGL.so";

// The library is never unloaded: Mesa keeps threads and process-wide state
// that do not survive being unmapped.
void* OpenLibrary(std::string& error) {
    std::error_code code;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", code);
    // Beside the program in the build tree, in lib/ beside bin/ when
    // installed. Both by path: a search by name follows the run path of the
    // caller, and where a sanitizer's runtime wraps dlopen that caller is
    // not the program.
    for (const char* folder : {".", "../lib"}) {
        if (code) {
            break;  // where the program is is not known
        }
        const std::string path = (program.parent_path() / folder / kLibraryName).string();
        if (void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            return library;
        }
    }
    if (void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL)) {
        return library;
    }
    const char* reason = dlerror();
    error = reason != nullptr ? reason : kLibraryName;
    return nullptr;
}

}  // namespace

RgbImage LazyFrameDrawer::Draw(const std::shared_ptr<const FrameGeometry>& geometry,
                               const ViewProjection& projection, const RenderStyle& style) {
    if (!drawer_) {
        std::string error;
        void* library = OpenLibrary(error);
        if (library == nullptr) {
            throw std::runtime_error("Mesa's offscreen OpenGL could not be loaded: " + error);
        }
        auto create = reinterpret_cast<TavoCreateFrameDrawerFunction>(
            dlsym(library, TAVO_FRAME_DRAWER_ENTRY));
        if (create == nullptr) {
            throw std::runtime_error(std::string("Mesa's offscreen OpenGL could not be loaded: ") +
                                     kLibraryName + " has no " TAVO_FRAME_DRAWER_ENTRY ".");
        }
        drawer_.reset(create());
    }
    return drawer_->Draw(geometry, projection, style);
}

}  // namespace TavoHost
