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

    // True once one of the signals came, or once the user asked to stop
    // (see SetUserInterruptQuery).
    bool Interrupted() const;

  private:
    // Deferrals do not nest; an inner one leaves the outer one in charge.
    bool inCharge_ = false;
};

// Where SIGINT does not end the process but asks the running work to stop,
// as at an interactive prompt, the one who handles it answers here whether
// it came; nullptr: nobody. Deferrals count that as an interrupt too, but
// leave the process running.
using UserInterruptQuery = bool (*)();
void SetUserInterruptQuery(UserInterruptQuery query);

}  // namespace TavoHost
