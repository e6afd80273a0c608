#pragma once

#include <csignal>

namespace TavoHost {

// While it lives, SIGINT and SIGTERM only note that they came (and break
// off a blocking system call), so that the owner can clean up first. Its end
// puts back the handlers that were there and then raises the signal that
// came, which does what it would have done at once.
class InterruptDeferral {
  public:
    InterruptDeferral();
    ~InterruptDeferral();
    InterruptDeferral(const InterruptDeferral&) = delete;
    InterruptDeferral& operator=(const InterruptDeferral&) = delete;

    // True once one of the signals came.
    bool Interrupted() const;

  private:
    struct sigaction previousInterrupt_ {};
    struct sigaction previousTerminate_ {};
    bool installed_ = false;
};

}  // namespace TavoHost
