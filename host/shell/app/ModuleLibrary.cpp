/*
 * Opens a shared library, checks that its marker export answers 1, and only then calls its factory
 * and keeps the module object it returns. Load first drops whatever was held, and each failure
 * leaves neither handle nor module behind. Unload releases the module before the handle, because
 * the module's destructor is code inside the library. ProgramFolder is separate and finds the
 * running program's folder through /proc.
 */
#include "app/ModuleLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <exception>
#include <string>
#include <vector>

namespace TavoShell {
namespace {

// The factory is exported under its C++ name, which carries its signature.
constexpr const char kFactorySymbol[] = "_Z36CreateAndInitAppScriptStrongCommandsv";
using Factory = std::shared_ptr<ZELCommandsNamespace::ZELStrongModule> (*)();
// A module marks itself as one with this export, which answers 1. A library
// without that answer is no module of ours, and its factory, whatever it
// is, is never called.
constexpr const char kMarkerSymbol[] = "VARNOK_QUANDER_KWXV_INTERNAL_AppScriptStrongCommands";
using Marker = int (*)();

std::string LoaderError() {
    // Reading the reason also clears it, so a second call for the same failure would get null.
    const char* reason = dlerror();
    return reason != nullptr ? reason : "unknown reason";
}

}  // namespace

ModuleLibrary::~ModuleLibrary() {
    Unload();
}

bool ModuleLibrary::Load(const std::string& path, std::string& error) {
    Unload();
    // Clears any older loader error, so that a reason read below belongs to this load.
    dlerror();
    // RTLD_NOW makes an unresolved function fail here and not at its first call; RTLD_LOCAL keeps
    // the library's symbols from resolving those of libraries loaded later.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        error = LoaderError();
        return false;
    }
    void* marker = dlsym(handle_, kMarkerSymbol);
    if (marker == nullptr) {
        // The reason is read before Unload, since dlclose may replace it.
        error = std::string("no module marker ") + kMarkerSymbol + ": " + LoaderError();
        Unload();
        return false;
    }
    const int answer = reinterpret_cast<Marker>(marker)();
    if (answer != 1) {
        error = std::string("the module marker ") + kMarkerSymbol + " answered " +
                std::to_string(answer) + ", not 1";
        Unload();
        return false;
    }
    void* symbol = dlsym(handle_, kFactorySymbol);
    if (symbol == nullptr) {
        error = "no module factory: " + LoaderError();
        Unload();
        return false;
    }
    try {
        module_ = reinterpret_cast<Factory>(symbol)();
    } catch (const std::exception& failure) {
        error = std::string("the module factory failed: ") + failure.what();
    } catch (...) {
        error = "the module factory failed";
    }
    // A factory that threw left module_ empty, so it ends here too. The exception object is gone
    // by now, before the library that may hold its code is closed.
    if (!module_) {
        if (error.empty()) {
            error = "the module factory returned no module";
        }
        Unload();
        return false;
    }
    return true;
}

void ModuleLibrary::Unload() {
    module_.reset();
    if (handle_ != nullptr) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

std::string ProgramFolder() {
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return ".";
    }
    // readlink writes no terminating zero, so the length bounds the text.
    const std::string self(buffer.data(), static_cast<std::size_t>(length));
    const std::size_t slash = self.rfind('/');
    // "/opt/t/bin/shell" gives "/opt/t/bin"; "/shell" gives an empty string, to which callers can
    // still append "/" and a name.
    return slash == std::string::npos ? std::string(".") : self.substr(0, slash);
}

}  // namespace TavoShell
