/*
 * Owns one script heap and answers the engine's callbacks for memory, fatal errors and interrupts.
 * The heap's user data is the EngineHeap itself, which the static callbacks cast back to reach its
 * budget choice, failure injector and deadline. The interrupt flag and the busy hook belong to the
 * whole process instead, so they act on whichever heap is running.
 */
#include "engine/EngineHeap.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

#include "memory/MemoryBudget.h"

int TavoEngineShouldInterrupt(void* heapUserData) {
    // Runs before the answer is worked out, so a deadline that passes during the hook is noticed
    // at this same interrupt.
    TavoShell::EngineHeap::RunBusyHook();
    return heapUserData != nullptr &&
           static_cast<const TavoShell::EngineHeap*>(heapUserData)->ShouldInterrupt();
}

namespace TavoShell {
namespace {

// The type that C++ lets a signal handler write; a lock or an ordinary object would not do there.
volatile std::sig_atomic_t interruptRequested = 0;

struct BusyHook {
    std::function<void()> call;
    EngineHeap::Clock::duration interval{};
    EngineHeap::Clock::time_point lastCall{};
};
BusyHook busyHook;

}  // namespace

void EngineHeap::RequestInterrupt() {
    interruptRequested = 1;
}

void EngineHeap::ClearInterrupt() {
    interruptRequested = 0;
}

bool EngineHeap::InterruptRequested() {
    return interruptRequested != 0;
}

void EngineHeap::SetBusyHook(std::function<void()> hook, Clock::duration interval) {
    // Counting from now makes the first call wait a full interval.
    busyHook = {std::move(hook), interval, Clock::now()};
}

void EngineHeap::RunBusyHook() {
    if (!busyHook.call) {
        return;
    }
    const Clock::time_point now = Clock::now();
    if (now - busyHook.lastCall >= busyHook.interval) {
        // Noted before the call, so a hook that leads back here does not start again until the
        // interval has passed.
        busyHook.lastCall = now;
        busyHook.call();
    }
}

EngineHeap::EngineHeap() : budgeted_(MemoryBudget::Limit() != 0) {
    context_ = duk_create_heap(&EngineHeap::Allocate, &EngineHeap::Reallocate, &EngineHeap::Free,
                               this, &EngineHeap::Fatal);
    if (context_ == nullptr) {
        throw std::bad_alloc();
    }
}

EngineHeap::~EngineHeap() {
    // Destroying the heap runs finalizers and frees through the allocator,
    // which must not fail on purpose then. A deadline its owner set stays:
    // the finalizers are script code.
    failureInjector_ = nullptr;
    duk_destroy_heap(context_);
}

void EngineHeap::SetAllocationFailureInjector(AllocationFailureInjector injector) {
    failureInjector_ = std::move(injector);
}

bool EngineHeap::AllocationShouldFail(std::size_t size) const {
    return failureInjector_ && failureInjector_(size);
}

void* EngineHeap::Allocate(void* heap, duk_size_t size) {
    const auto* self = static_cast<const EngineHeap*>(heap);
    if (self->AllocationShouldFail(size)) {
        return nullptr;
    }
    return self->budgeted_ ? MemoryBudget::Allocate(size) : std::malloc(size);
}

void* EngineHeap::Reallocate(void* heap, void* block, duk_size_t size) {
    const auto* self = static_cast<const EngineHeap*>(heap);
    // A shrink to zero is a free and cannot fail.
    if (size != 0 && self->AllocationShouldFail(size)) {
        return nullptr;
    }
    return self->budgeted_ ? MemoryBudget::Reallocate(block, size) : std::realloc(block, size);
}

void EngineHeap::Free(void* heap, void* block) {
    if (static_cast<const EngineHeap*>(heap)->budgeted_) {
        MemoryBudget::Free(block);
    } else {
        std::free(block);
    }
}

bool DeadlinePassed(duk_context* context) {
    duk_memory_functions functions{};
    duk_get_memory_functions(context, &functions);
    // The allocator's address shows that EngineHeap made the heap; only then is the user data
    // known to be one and may be cast.
    return functions.alloc_func == &EngineHeap::Allocate && functions.udata != nullptr &&
           static_cast<const EngineHeap*>(functions.udata)->DeadlinePassed();
}

// The engine cannot go on after a fatal error and its handler must not return, so the process ends
// here.
void EngineHeap::Fatal(void* /*heap*/, const char* message) {
    std::fprintf(stderr, "tavo-shell: fatal script engine error: %s\n",
                 message != nullptr ? message : "(no message)");
    std::fflush(stderr);
    std::abort();
}

}  // namespace TavoShell
