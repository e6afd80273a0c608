#include "InterruptDeferral.h"

namespace TavoHost {
namespace {

volatile std::sig_atomic_t pendingSignal = 0;
// Deferrals do not nest; an inner one leaves the outer one in charge.
bool deferring = false;

extern "C" void NotePendingSignal(int signal) {
    pendingSignal = signal;
}

}  // namespace

InterruptDeferral::InterruptDeferral() {
    if (deferring) {
        return;
    }
    struct sigaction noting {};
    noting.sa_handler = NotePendingSignal;
    sigemptyset(&noting.sa_mask);
    noting.sa_flags = 0;  // no SA_RESTART: a blocking wait returns with EINTR
    pendingSignal = 0;
    sigaction(SIGINT, &noting, &previousInterrupt_);
    sigaction(SIGTERM, &noting, &previousTerminate_);
    installed_ = true;
    deferring = true;
}

InterruptDeferral::~InterruptDeferral() {
    if (!installed_) {
        return;
    }
    sigaction(SIGINT, &previousInterrupt_, nullptr);
    sigaction(SIGTERM, &previousTerminate_, nullptr);
    deferring = false;
    const int signal = pendingSignal;
    pendingSignal = 0;
    if (signal != 0) {
        raise(signal);
    }
}

bool InterruptDeferral::Interrupted() const {
    return pendingSignal != 0;
}

}  // namespace TavoHost
