/* Inserted into the engine's stock configuration when the build copies it.
 * Errors travel as C++ exceptions so that unwinding through our native
 * functions runs destructors, and a script's own try/catch still sees them.
 * The interrupt counter gives us the hook that stops runaway scripts. */
#define DUK_USE_CPP_EXCEPTIONS
#define DUK_USE_INTERRUPT_COUNTER
extern int TavoEngineShouldInterrupt(void* heapUserData);
#define DUK_USE_EXEC_TIMEOUT_CHECK(udata) TavoEngineShouldInterrupt(udata)
