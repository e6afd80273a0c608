#include "LazyFrameDrawer.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "Expected.h"

namespace TavoHost {
namespace {

constexpr const char* kLibraryName = "libTavoOffscreenGL.so";

// The library is never unloaded: Mesa keeps threads and process-wide state
// that do not survive being unmapped.
Expected<void*> OpenLibrary() {
    std::error_code code;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", code);
    if (!code) {
        // Beside the program, as built, or in the lib/ folder beside its
        // bin/, as installed. Named in full, because a plain name is looked
        // up along the run path of whoever calls dlopen, which is not the
        // program when a sanitizer's runtime stands in for dlopen.
        const std::filesystem::path folder = program.parent_path();
        for (const std::filesystem::path& candidate :
             {folder / kLibraryName, folder.parent_path() / "lib" / kLibraryName}) {
            if (void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) {
                return library;
            }
        }
    }
    if (void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL)) {
        return library;
    }
    const char* reason = dlerror();
    return Failure{reason != nullptr ? reason : kLibraryName};
}

}  // namespace

RgbImage LazyFrameDrawer::Draw(const std::shared_ptr<const FrameGeometry>& geometry,
                               const ViewProjection& projection, const RenderStyle& style) {
    if (!drawer_) {
        // The drawer's own convention for a failure is the exception.
        const Expected<void*> library = OpenLibrary();
        if (!library) {
            throw std::runtime_error("Mesa's offscreen OpenGL could not be loaded: " +
                                     library.failure().text);
        }
        auto create = reinterpret_cast<TavoCreateFrameDrawerFunction>(
            dlsym(*library, TAVO_FRAME_DRAWER_ENTRY));
        if (create == nullptr) {
            throw std::runtime_error(std::string("Mesa's offscreen OpenGL could not be loaded: ") +
                                     kLibraryName + " has no " TAVO_FRAME_DRAWER_ENTRY ".");
        }
        drawer_.reset(create());
    }
    return drawer_->Draw(geometry, projection, style);
}

}  // namespace TavoHost
