#pragma once

#include <utility>

namespace Tavo::AppScriptCommands {

// Runs a cleanup action when a scope is left by an error, so that one piece of
// cleanup code serves every operation that may throw inside the scope.
//
// On the normal way out the owner calls Run, which lets the action's own
// errors out, or Dismiss when the cleanup is no longer wanted. When the scope
// is left with the guard still armed, the action runs from the destructor and
// any error it raises is dropped: the error already in flight is the one the
// caller must see, and a second one would end the program.
template <class Action>
class ScopeGuard {
  public:
    explicit ScopeGuard(Action action) : action_(std::move(action)) {}
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

    ~ScopeGuard() {
        if (!armed_) {
            return;
        }
        try {
            action_();
        } catch (...) {
        }
    }

    // Runs the action now; it does not run again, even when it throws.
    void Run() {
        if (armed_) {
            armed_ = false;
            action_();
        }
    }

    void Dismiss() noexcept { armed_ = false; }

  private:
    Action action_;
    bool armed_ = true;
};

}  // namespace Tavo::AppScriptCommands
