#pragma once

#include <string>
#include <vector>

namespace TavoHostile {

// How one run of a program ended.
struct ProcessResult {
    bool exited = false;  // by exit, with `status`
    int status = -1;
    int signal = 0;         // the signal that ended it, when it did not exit
    bool timedOut = false;  // killed after the time limit
    double seconds = 0;
    double peakMegabytes = 0;  // the most memory it held at once (resident set)
    std::string out;
    std::string err;
};

// Runs `program` with `arguments` in `folder`, with standard input empty, and
// kills it once it runs longer than `limitSeconds`.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& folder, double limitSeconds);

}  // namespace TavoHostile
