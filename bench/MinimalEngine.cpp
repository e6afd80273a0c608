// The floor of a shell start-up: the engine that the shell embeds, created,
// running an empty script and destroyed, in a program that does nothing else.
#include <cstdio>

#include "duktape.h"

// The engine is built with an interrupt hook; nothing here ever interrupts.
int TavoEngineShouldInterrupt(void*) {
    return 0;
}

int main() {
    duk_context* context = duk_create_heap_default();
    if (context == nullptr) {
        std::fputs("tavo_minimal_engine: no engine heap\n", stderr);
        return 1;
    }
    const int failed = duk_peval_string(context, "");
    duk_destroy_heap(context);
    return failed != 0 ? 1 : 0;
}
