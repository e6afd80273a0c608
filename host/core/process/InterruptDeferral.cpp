/*
 * Ties the signal deferral to an object's lifetime: the constructor begins it, and the destructor
 * of the one in charge ends it and raises the signal noted meanwhile.
 */
#include "InterruptDeferral.h"

#include <atomic>
#include <csignal>

#include "ExitCleanup.h"

namespace TavoHost {
namespace {

std::atomic<UserInterruptQuery> userInterruptQuery{nullptr};

}  // namespace

InterruptDeferral::InterruptDeferral() : inCharge_(BeginSignalDeferral()) {}

InterruptDeferral::~InterruptDeferral() {
    if (!inCharge_) {
        return;
    }
    const int signal = EndSignalDeferral();
    if (signal != 0) {
        // The deferral is off by now, so the handler acts on this signal instead of noting it
        // again.
        std::raise(signal);
    }
}

bool InterruptDeferral::Interrupted() const {
    const UserInterruptQuery query = userInterruptQuery.load();
    return DeferredSignal() != 0 || (query != nullptr && query());
}

void SetUserInterruptQuery(UserInterruptQuery query) {
    userInterruptQuery.store(query);
}

}  // namespace TavoHost
