#include "app/CommandLine.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace TavoShell {
namespace {

bool ParseSeconds(const std::string& text, double& seconds) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    seconds = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(seconds) && seconds > 0;
}

// A whole number of megabytes, from 1 to what a size in bytes can hold.
bool ParseMegabytes(const std::string& text, std::size_t& megabytes) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 12) {
        return false;
    }
    megabytes = std::stoull(text);
    return megabytes > 0 && megabytes <= SIZE_MAX / (1024 * 1024);
}

}  // namespace

std::optional<ShellOptions> ParseCommandLine(const std::vector<std::string>& arguments,
                                             std::string& error) {
    ShellOptions options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            options.files.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "--manifest") {
            options.manifest = true;
        } else if (argument == "--typescript") {
            options.typescript = true;
        } else if (argument == "-i" || argument == "--interactive") {
            options.interactive = true;
        } else if (argument == "-e" || argument == "--module" || argument == "--timeout" ||
                   argument == "--memory-limit") {
            if (!hasValue) {
                error = "option " + argument + " needs a value";
                return std::nullopt;
            }
            const std::string& value = arguments[++i];
            if (argument == "-e") {
                options.codes.push_back(value);
            } else if (argument == "--module") {
                options.modulePath = value;
            } else if (argument == "--memory-limit") {
                if (!ParseMegabytes(value, options.memoryLimitMegabytes)) {
                    error = "--memory-limit needs a whole positive number of megabytes, not \"" +
                            value + "\"";
                    return std::nullopt;
                }
            } else if (!ParseSeconds(value, options.timeoutSeconds)) {
                error = "--timeout needs a positive number of seconds, not \"" + value + "\"";
                return std::nullopt;
            }
        } else {
            error = "unknown option " + argument;
            return std::nullopt;
        }
    }
    return options;
}

std::string UsageText() {
    return "Usage: tavo-shell [OPTION]... [FILE.js]...\n"
           "Runs scripts against the App commands of the command module.\n"
           "\n"
           "  -e CODE            run CODE (may be given more than once)\n"
           "  -i, --interactive  start the interactive prompt after the scripts\n"
           "      --module PATH  load the command module from PATH instead of the\n"
           "                     one beside this program\n"
           "      --timeout SECONDS\n"
           "                     stop a script that runs longer than SECONDS\n"
           "      --memory-limit MB\n"
           "                     let the shell hold at most MB megabytes; past them a\n"
           "                     load or a command fails with \"out of memory\"\n"
           "      --manifest     print a JSON manifest of everything a script can\n"
           "                     call, once the start-up script has run, and exit\n"
           "      --typescript   print TypeScript declarations of the same, and exit\n"
           "  -h, --help         show this text and exit\n"
           "      --version      show the version and exit\n"
           "\n"
           "Each -e code runs first, in order, then each file. Without code and files\n"
           "the prompt starts when standard input is a terminal.\n"
           "\n"
           "Exit status: 0 when everything ran, 1 when a script ended with an uncaught\n"
           "error, 2 for a usage error or a module that cannot be loaded.\n";
}

}  // namespace TavoShell
