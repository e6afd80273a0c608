#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace TavoHostile {

// How one run of a program ended.
struct ProcessResult {
    bool exited = false;  // by exit, with `status`
    int status = -1;
    int signal = 0;         // the signal that ended it, when it did not exit
    bool timedOut = false;  // killed after the time limit
    double seconds = 0;     // of wall time
    // Of processor time (user and system), its own and that of the children
    // it waited for: unlike wall time, a loaded machine does not stretch it.
    double processorSeconds = 0;
    long maxResidentKilobytes = 0;  // the most memory it held at once
    std::string out;
    std::string err;
};

// Called about every 5 ms while the program runs, with its process id.
using ProcessWatch = std::function<void(pid_t)>;

// Runs `program` with `arguments` in `folder`, with `input` as its standard
// input and `environment` ("NAME=value") added to the inherited one, and
// kills it once it runs longer than `limitSeconds`. It starts with SIGINT
// and SIGTERM at their default, as from a terminal.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& folder, double limitSeconds,
                         const std::string& input = std::string(),
                         const std::vector<std::string>& environment = {},
                         const ProcessWatch& watch = nullptr);

}  // namespace TavoHostile
