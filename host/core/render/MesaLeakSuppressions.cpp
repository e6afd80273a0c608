// What LeakSanitizer must not report in a program that draws frames: blocks
// that Mesa's offscreen OpenGL allocates and never frees. It is linked into
// the core's tests, and into the shell when the shell is built with the
// sanitizers. Mesa is built without frame pointers, so its stacks end at its
// first frame and can only be matched by the library's name; nothing of the
// project's own code is suppressed.
//
// - The framebuffer records (with their attachments) that
//   OSMesaCreateContextAttribs and OSMesaMakeCurrent make for each context
//   and picture size stay allocated after OSMesaDestroyContext, and nothing
//   points at them once the contexts are gone. Mesa never frees them; they
//   grow only with the number of contexts and sizes drawn with.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libOSMesa.so\n";
}

// The list of matched suppressions that LeakSanitizer prints at exit would
// land in the program's standard error among its own messages.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_options() {
    return "print_suppressions=0";
}
