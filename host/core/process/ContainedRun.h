#pragma once

#include <functional>
#include <string>

#include "Expected.h"

namespace TavoHost {

// How a piece of work run in a child process ended.
struct ContainedOutcome {
    bool finished = false;   // the work returned and handed back its answer
    bool succeeded = false;  // the work's own answer, when finished
    std::string message;     // the work's text, when finished
    int signal = 0;          // the signal that ended the child, if one did
    int exitStatus = -1;     // the child's exit status, when it ended without answering
    int startError = 0;      // errno when no child could be started
    bool timedOut = false;   // killed when the time limit ran out
    // Why the answer could not be taken (no memory for it), when it could not.
    std::string answerFailure;
};

struct ContainedLimits {
    // Asked before the wait for the child and whenever a signal (SIGINT and
    // SIGTERM reach the waiting thread only while it waits) interrupts it;
    // when it answers true the child is killed.
    std::function<bool()> stop;
    // Once the child has run this long it is killed (0: no limit).
    double seconds = 0;
    // Called with the outcome of a child that has answered, before the
    // child is reaped: what the caller does with the answer overlaps the
    // child's end. It may take the message.
    std::function<void(ContainedOutcome& outcome)> takeAnswer;
};

// The work of a child: its answer (any bytes: a read hands back the scene in
// them), or the failure whose text comes back as the message.
using ContainedWork = std::function<Expected<std::string>()>;

// Runs `work` in a forked child, which shares the caller's memory copy on
// write, so whatever the work breaks, the caller lives on. The
// child writes no core file, sends what it prints to standard error, ends
// without running the caller's exit handlers, and is killed when the thread
// that started it ends (so a caller killed by SIGKILL takes it along).
ContainedOutcome RunContained(const ContainedWork& work, const ContainedLimits& limits);
ContainedOutcome RunContained(const ContainedWork& work, const std::function<bool()>& stop);

// True in the child of RunContained: work there is contained already.
bool InContainedChild();

}  // namespace TavoHost
