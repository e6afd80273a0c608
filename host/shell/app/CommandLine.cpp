#include "app/CommandLine.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>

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

// One option: its names, the name of its value (empty for a flag), its help
// text, and what it does to the options; a non-empty answer is the usage
// error.
struct Option {
    std::string shortName;  // "-i", or empty
    std::string longName;   // "--interactive", or empty
    std::string argument;   // "CODE"
    std::vector<std::string> help;
    std::function<std::string(ShellOptions& options, const std::string& value)> apply;
};

std::function<std::string(ShellOptions&, const std::string&)> Sets(bool ShellOptions::*flag) {
    return [flag](ShellOptions& options, const std::string&) {
        options.*flag = true;
        return std::string();
    };
}

const std::vector<Option>& Options() {
    static const std::vector<Option> options = {
        {"-e",
         "",
         "CODE",
         {"run CODE (may be given more than once)"},
         [](ShellOptions& options, const std::string& code) {
             options.codes.push_back(code);
             return std::string();
         }},
        {"-i",
         "--interactive",
         "",
         {"start the interactive prompt after the scripts"},
         Sets(&ShellOptions::interactive)},
        {"",
         "--module",
         "PATH",
         {"load the command module from PATH instead of the", "one beside this program"},
         [](ShellOptions& options, const std::string& path) {
             options.modulePath = path;
             return std::string();
         }},
        {"",
         "--timeout",
         "SECONDS",
         {"stop a script that runs longer than SECONDS"},
         [](ShellOptions& options, const std::string& seconds) {
             return ParseSeconds(seconds, options.timeoutSeconds)
                        ? std::string()
                        : "--timeout needs a positive number of seconds, not \"" + seconds + "\"";
         }},
        {"",
         "--memory-limit",
         "MB",
         {"let the shell hold at most MB megabytes; past them a",
          "load or a command fails with \"out of memory\""},
         [](ShellOptions& options, const std::string& megabytes) {
             return ParseMegabytes(megabytes, options.memoryLimitMegabytes)
                        ? std::string()
                        : "--memory-limit needs a whole positive number of megabytes, not \"" +
                              megabytes + "\"";
         }},
        {"",
         "--manifest",
         "",
         {"print a JSON manifest of everything a script can",
          "call, once the start-up script has run, and exit"},
         Sets(&ShellOptions::manifest)},
        {"",
         "--typescript",
         "",
         {"print TypeScript declarations of the same, and exit"},
         Sets(&ShellOptions::typescript)},
        {"-h", "--help", "", {"show this text and exit"}, Sets(&ShellOptions::help)},
        {"", "--version", "", {"show the version and exit"}, Sets(&ShellOptions::version)},
    };
    return options;
}

const Option* FindOption(const std::string& name) {
    for (const Option& option : Options()) {
        if (name == option.shortName || name == option.longName) {
            return &option;
        }
    }
    return nullptr;
}

// "  -i, --interactive  start the ...", the help text in a column of its own.
std::string HelpLines(const Option& option) {
    constexpr std::size_t kHelpColumn = 21;
    std::string label = option.shortName.empty() ? "      " : "  " + option.shortName;
    if (!option.longName.empty()) {
        label += (option.shortName.empty() ? "" : ", ") + option.longName;
    }
    if (!option.argument.empty()) {
        label += " " + option.argument;
    }
    std::string lines = label;
    if (label.size() + 2 > kHelpColumn) {
        lines += "\n";
        label.clear();
    }
    const std::string indent(kHelpColumn, ' ');
    for (std::size_t i = 0; i < option.help.size(); ++i) {
        const std::size_t used = i == 0 && !label.empty() ? label.size() : 0;
        lines += indent.substr(used) + option.help[i] + "\n";
    }
    return lines;
}

}  // namespace

std::optional<ShellOptions> ParseCommandLine(const std::vector<std::string>& arguments,
                                             std::string& error) {
    ShellOptions options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            options.files.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const Option* option = FindOption(argument);
        if (option == nullptr) {
            error = "unknown option " + argument;
            return std::nullopt;
        }
        std::string value;
        if (!option->argument.empty()) {
            if (i + 1 >= arguments.size()) {
                error = "option " + argument + " needs a value";
                return std::nullopt;
            }
            value = arguments[++i];
        }
        error = option->apply(options, value);
        if (!error.empty()) {
            return std::nullopt;
        }
    }
    return options;
}

std::string UsageText() {
    std::string text =
        "Usage: tavo-shell [OPTION]... [FILE.js]...\n"
        "Runs scripts against the App commands of the command module.\n"
        "\n";
    for (const Option& option : Options()) {
        text += HelpLines(option);
    }
    return text +
           "\n"
           "Each -e code runs first, in order, then each file. Without code and files\n"
           "the prompt starts when standard input is a terminal.\n"
           "\n"
           "Exit status: 0 when everything ran, 1 when a script ended with an uncaught\n"
           "error, 2 for a usage error or a module that cannot be loaded.\n";
}

}  // namespace TavoShell
