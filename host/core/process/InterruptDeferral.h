#pragma once

namespace TavoHost {

// While it lives, SIGINT and SIGTERM only note that they came (and break
// off a blocking system call), so that the owner can clean up first. At its
// end the signal that came takes its course: the process's exit clean-up
// runs and the process ends as the signal would have ended it at once.
class InterruptDeferral {
  public:
    InterruptDeferral();
    ~InterruptDeferral();
    InterruptDeferral(const InterruptDeferral&) = delete;
    InterruptDeferral& operator=(const InterruptDeferral&) = delete;

    // True once one of the signals came.
    bool Interrupted() const;

  private:
    // Deferrals do not nest; an inner one leaves the outer one in charge.
    bool inCharge_ = false;
};

}  // namespace TavoHost
