#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace TavoShell {

// What the command line asks the shell to do.
struct ShellOptions {
    std::optional<std::string> modulePath;     // default: the module beside the shell
    std::vector<std::string> codes;            // -e CODE, in order
    std::vector<std::string> preludes;         // -f FILE, in order, run before the script
    std::optional<std::string> script;         // the first word that is no option; "-": stdin
    std::vector<std::string> scriptArguments;  // every word after the script or after "--"
    bool interactive = false;                  // -i
    bool quiet = false;                        // -q: no confirmations of commands on stdout
    bool verbose = false;                      // -v: uncaught errors with their stack
    bool help = false;
    bool version = false;
    bool manifest = false;                 // --manifest: print the JSON manifest and exit
    bool typescript = false;               // --typescript: print TypeScript declarations and exit
    double timeoutSeconds = 0;             // 0: no limit
    double readTimeoutSeconds = 0;         // --read-timeout; 0: the core's default
    std::size_t memoryLimitMegabytes = 0;  // --memory-limit MB; 0: no limit
    double lockWaitSeconds = 60;           // --lock-wait SECONDS
    // `tavo-shell info FILE... [--json]`: what each file holds, no script.
    bool info = false;
    std::vector<std::string> infoFiles;
    bool infoJson = false;
};

// The options, or std::nullopt with `error` set for a usage error.
std::optional<ShellOptions> ParseCommandLine(const std::vector<std::string>& arguments,
                                             std::string& error);

// The text of --help.
std::string UsageText();

}  // namespace TavoShell
