#pragma once

#include <functional>
#include <string>

namespace TavoHost {

// How a piece of work run in a child process ended.
struct ContainedOutcome {
    bool finished = false;   // the work returned and handed back its answer
    bool succeeded = false;  // the work's own answer, when finished
    std::string message;     // the work's text, when finished
    int signal = 0;          // the signal that ended the child, if one did
    int exitStatus = -1;     // the child's exit status, when it ended without answering
    int startError = 0;      // errno when no child could be started
};

// Runs `work` in a forked child, which shares the caller's memory copy on
// write, so whatever the work breaks, the caller lives on. `work` answers
// success and a text (UTF-8). The child writes no core file, sends what it
// prints to standard error, and ends without running the caller's exit
// handlers. `stop` is asked before each wait and whenever SIGINT or SIGTERM
// interrupts one; when it answers true the child is killed.
ContainedOutcome RunContained(const std::function<bool(std::string& message)>& work,
                              const std::function<bool()>& stop);

}  // namespace TavoHost
