// What LeakSanitizer must not report in this program: blocks that Mesa's
// offscreen OpenGL allocates and never frees. Mesa is built without frame
// pointers, so its stacks end at its first frame and can only be matched by
// the library's name; nothing of the project's own code is suppressed.
//
// - The first context makes a process-wide table of framebuffers, and
//   OSMesaMakeCurrent adds a record to it (with its attachments) for every
//   context and picture size it draws with. Mesa never frees the table or
//   its records, not even in OSMesaDestroyContext, and at exit nothing
//   points at the table any more. The amount is bounded by the contexts and
//   sizes used.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libOSMesa.so\n";
}
