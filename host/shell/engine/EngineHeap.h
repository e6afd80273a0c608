#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

#include "duktape.h"

namespace TavoShell {

// One engine heap with the allocator and the interrupt check that the engine
// calls back into. The heap's user data is this object, so it must not move:
// it is neither copyable nor movable.
class EngineHeap {
  public:
    // Answers true when the allocation of `size` bytes should fail, as a test
    // of out-of-memory paths wants it.
    using AllocationFailureInjector = std::function<bool(std::size_t size)>;
    using Clock = std::chrono::steady_clock;

    EngineHeap();
    ~EngineHeap();
    EngineHeap(const EngineHeap&) = delete;
    EngineHeap& operator=(const EngineHeap&) = delete;

    duk_context* Context() const { return context_; }

    void SetAllocationFailureInjector(AllocationFailureInjector injector);

    // While a deadline is set and passed, the engine raises an error at every
    // interrupt, so that no script handler can keep a runaway script alive.
    void SetDeadline(std::optional<Clock::time_point> deadline) { deadline_ = deadline; }
    std::optional<Clock::time_point> GetDeadline() const { return deadline_; }
    bool DeadlinePassed() const { return deadline_ && Clock::now() >= *deadline_; }

    // Asks the running script to stop, as a passed deadline does, until
    // cleared; safe to call from a signal handler (Ctrl-C at the prompt).
    static void RequestInterrupt();
    static void ClearInterrupt();
    static bool InterruptRequested();

    // Called by the engine, through the configuration hook.
    bool ShouldInterrupt() const { return DeadlinePassed() || InterruptRequested(); }

    // A function that the engine's thread calls now and then while a script
    // runs, at most once per `interval`, so that a window stays answering
    // during a long evaluation. It must not run scripts itself. Empty: none.
    static void SetBusyHook(std::function<void()> hook, Clock::duration interval);
    // Calls the busy hook when its interval has passed since its last call.
    static void RunBusyHook();

  private:
    friend bool DeadlinePassed(duk_context* context);

    static void* Allocate(void* heap, duk_size_t size);
    static void* Reallocate(void* heap, void* block, duk_size_t size);
    static void Free(void* heap, void* block);
    [[noreturn]] static void Fatal(void* heap, const char* message);

    bool AllocationShouldFail(std::size_t size) const;

    // Whether the heap's blocks count against the memory limit: decided once,
    // when the heap is made, so that every block goes back where it came from.
    const bool budgeted_;
    AllocationFailureInjector failureInjector_;
    std::optional<Clock::time_point> deadline_;
    duk_context* context_ = nullptr;
};

// Whether the deadline of the heap that `context` belongs to has passed. The
// engine checks it only between script instructions; native loops that may
// run long ask here. False for a heap that EngineHeap did not make.
bool DeadlinePassed(duk_context* context);

}  // namespace TavoShell
