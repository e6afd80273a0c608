// A library that looks like a module to the loader but is none: it exports
// the factory under its real name, and the marker only when FAKE_MARKER_ANSWER
// is defined, answering that value. The factory must never run.
#include <cstdio>
#include <memory>

namespace ZELCommandsNamespace {
class ZELStrongModule;
}

__attribute__((visibility("default"))) std::shared_ptr<ZELCommandsNamespace::ZELStrongModule>
CreateAndInitAppScriptStrongCommands() {
    std::fputs("the fake module's factory ran\n", stderr);
    return nullptr;
}

#ifdef FAKE_MARKER_ANSWER
extern "C" __attribute__((visibility("default"))) int
VARNOK_QUANDER_KWXV_INTERNAL_AppScriptStrongCommands() {
    return FAKE_MARKER_ANSWER;
}
#endif
