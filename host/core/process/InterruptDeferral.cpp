#include "InterruptDeferral.h"

#include <csignal>

#include "ExitCleanup.h"

namespace TavoHost {

InterruptDeferral::InterruptDeferral() : inCharge_(BeginSignalDeferral()) {}

InterruptDeferral::~InterruptDeferral() {
    if (!inCharge_) {
        return;
    }
    const int signal = EndSignalDeferral();
    if (signal != 0) {
        std::raise(signal);
    }
}

bool InterruptDeferral::Interrupted() const {
    return DeferredSignal() != 0;
}

}  // namespace TavoHost
