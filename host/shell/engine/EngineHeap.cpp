#include "engine/EngineHeap.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

int TavoEngineShouldInterrupt(void* heapUserData) {
    return heapUserData != nullptr &&
           static_cast<const TavoShell::EngineHeap*>(heapUserData)->ShouldInterrupt();
}

namespace TavoShell {
namespace {

volatile std::sig_atomic_t interruptRequested = 0;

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

EngineHeap::EngineHeap() {
    context_ = duk_create_heap(&EngineHeap::Allocate, &EngineHeap::Reallocate, &EngineHeap::Free,
                               this, &EngineHeap::Fatal);
    if (context_ == nullptr) {
        throw std::bad_alloc();
    }
}

EngineHeap::~EngineHeap() {
    // Destroying the heap runs finalizers and frees through the allocator,
    // which must not fail on purpose then.
    failureInjector_ = nullptr;
    deadline_.reset();
    duk_destroy_heap(context_);
}

void EngineHeap::SetAllocationFailureInjector(AllocationFailureInjector injector) {
    failureInjector_ = std::move(injector);
}

bool EngineHeap::AllocationShouldFail(std::size_t size) const {
    return failureInjector_ && failureInjector_(size);
}

void* EngineHeap::Allocate(void* heap, duk_size_t size) {
    if (static_cast<const EngineHeap*>(heap)->AllocationShouldFail(size)) {
        return nullptr;
    }
    return std::malloc(size);
}

void* EngineHeap::Reallocate(void* heap, void* block, duk_size_t size) {
    // A shrink to zero is a free and cannot fail.
    if (size != 0 && static_cast<const EngineHeap*>(heap)->AllocationShouldFail(size)) {
        return nullptr;
    }
    return std::realloc(block, size);
}

void EngineHeap::Free(void* /*heap*/, void* block) {
    std::free(block);
}

void EngineHeap::Fatal(void* /*heap*/, const char* message) {
    std::fprintf(stderr, "tavo-shell: fatal script engine error: %s\n",
                 message != nullptr ? message : "(no message)");
    std::fflush(stderr);
    std::abort();
}

}  // namespace TavoShell
