// What LeakSanitizer must not report in this program: blocks that Mesa's
// offscreen OpenGL allocates and never frees. Mesa is built without frame
// pointers, so its stacks end at its first frame and can only be matched by
// the library's name; nothing of the project's own code is suppressed.
//
// - OSMesaMakeCurrent makes a framebuffer record (with its attachments) for
//   every new context and size it draws with, and keeps it in a list of its
//   own for the life of the process: OSMesaDestroyContext leaves it there,
//   and the head of that list is the one block that nothing points at.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libOSMesa.so\n";
}
