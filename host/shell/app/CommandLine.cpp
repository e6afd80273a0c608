/*
 * Turns the words after the program's name into a ShellOptions or a usage error, and writes the
 * help from the same table of options. ParseCommandLine hands a leading "info" to ParseInfo;
 * otherwise it walks the words, and ApplyWord splits a word into option names, finds them in the
 * table and runs their apply functions. The walk stops at "--" or at the first word that is no
 * option, and the rest goes to the script. Errors come back up as strings, where empty means
 * success.
 */
#include "app/CommandLine.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace TavoShell {
namespace {

// The longest time limit the shell takes: its deadline, counted in
// nanoseconds of a 64-bit clock, must still hold it with room to spare
// (about 9.2e9 s is where that clock ends).
constexpr double kLongestTimeoutSeconds = 1e9;

// The whole text must be one number: strtod stops at the first character it cannot use, so "5s"
// leaves `end` short of the text's end and fails. isfinite turns away "inf", "nan" and an overflow
// such as "1e999". `seconds` is written even when the answer is false, so the caller must drop it
// then.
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
    // Only digits pass, so "-1" does not reach stoull, which would wrap it to a huge number; with
    // at most 12 digits stoull cannot overflow and throw either.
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
    // An empty name here is what marks a flag: ApplyWord then refuses an attached value and leaves
    // the next word alone.
    std::string argument;   // "CODE"
    std::vector<std::string> help;
    std::function<std::string(ShellOptions& options, const std::string& value)> apply;
};

// The returned function keeps the member pointer, not a ShellOptions, so one table entry serves
// whichever object ApplyWord passes. The value goes unused, as ApplyWord gives a flag an empty
// string.
std::function<std::string(ShellOptions&, const std::string&)> Sets(bool ShellOptions::*flag) {
    return [flag](ShellOptions& options, const std::string&) {
        options.*flag = true;
        return std::string();
    };
}

const std::vector<Option>& Options() {
    // Built once, on the first call. FindOption hands out pointers into this vector, so it must
    // stay unchanged afterwards; the order of the entries is their order in the help.
    static const std::vector<Option> options = {
        {"-e",
         "",
         "CODE",
         {"run CODE (may be given more than once)"},
         [](ShellOptions& options, const std::string& code) {
             options.codes.push_back(code);
             return std::string();
         }},
        {"-f",
         "--file",
         "FILE",
         {"run FILE before the script (may be given more", "than once)"},
         [](ShellOptions& options, const std::string& file) {
             options.preludes.push_back(file);
             return std::string();
         }},
        {"-i",
         "--interactive",
         "",
         {"start the interactive prompt after the scripts"},
         Sets(&ShellOptions::interactive)},
        {"-q",
         "--quiet",
         "",
         {"leave out the commands' confirmations on stdout"},
         Sets(&ShellOptions::quiet)},
        {"-v",
         "--verbose",
         "",
         {"show the stack of an uncaught error"},
         Sets(&ShellOptions::verbose)},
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
             // ParseSeconds writes straight into the options; a rejected number is dropped with
             // them, since an error makes ParseCommandLine return no options.
             if (!ParseSeconds(seconds, options.timeoutSeconds)) {
                 return "--timeout needs a positive number of seconds, not \"" + seconds + "\"";
             }
             // Checked after parsing, so that the message can tell a number too large from a
             // malformed one: "2e9" ends here, "abc" above.
             if (options.timeoutSeconds > kLongestTimeoutSeconds) {
                 return "--timeout can be at most 1000000000 seconds, not \"" + seconds + "\"";
             }
             return std::string();
         }},
        {"",
         "--read-timeout",
         "SECONDS",
         {"stop a reader that takes longer than SECONDS to read", "a file (default 120)"},
         [](ShellOptions& options, const std::string& seconds) {
             // A billion seconds is more than any read takes and still
             // fits the clock's nanoseconds.
             return ParseSeconds(seconds, options.readTimeoutSeconds) &&
                            options.readTimeoutSeconds <= 1e9
                        ? std::string()
                        : "--read-timeout needs a positive number of seconds up to 1e9, not \"" +
                              seconds + "\"";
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
         "--lock-wait",
         "SECONDS",
         {"give up a save that waits longer than SECONDS for a",
          "folder another process has locked (default 60)"},
         [](ShellOptions& options, const std::string& seconds) {
             return ParseSeconds(seconds, options.lockWaitSeconds)
                        ? std::string()
                        : "--lock-wait needs a positive number of seconds, not \"" + seconds + "\"";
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

// `name` must not be empty: entries without a short or long name hold an empty string there, so an
// empty name would match -e. The callers' words have passed IsOption, which asks for two
// characters or more.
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
    // Without a short name six spaces stand in for "  -i, ", so that the long names line up.
    std::string label = option.shortName.empty() ? "      " : "  " + option.shortName;
    if (!option.longName.empty()) {
        label += (option.shortName.empty() ? "" : ", ") + option.longName;
    }
    if (!option.argument.empty()) {
        label += " " + option.argument;
    }
    std::string lines = label;
    // At least two spaces must separate label and help. "  -i, --interactive" has 19 characters,
    // and 19 + 2 is 21, so it just fits; "      --read-timeout SECONDS" has 28 and gets a line to
    // itself.
    if (label.size() + 2 > kHelpColumn) {
        lines += "\n";
        label.clear();
    }
    const std::string indent(kHelpColumn, ' ');
    for (std::size_t i = 0; i < option.help.size(); ++i) {
        // Only the first help line can share the label's line and then needs less padding: after
        // the 19 characters of -i, substr(19) leaves 2 spaces. A cleared label counts as 0 and
        // gets the full 21.
        const std::size_t used = i == 0 && !label.empty() ? label.size() : 0;
        lines += indent.substr(used) + option.help[i] + "\n";
    }
    return lines;
}

// "--name=value" is "--name" with its value attached.
struct Word {
    std::string name;
    std::optional<std::string> value;
};

Word SplitAttachedValue(const std::string& argument) {
    // The first "=" splits, so "--module=a=b" gives the value "a=b", and "--timeout=" gives a
    // value that is present but empty.
    const std::size_t equals = argument.find('=');
    if (argument.compare(0, 2, "--") != 0 || equals == std::string::npos) {
        return {argument, std::nullopt};
    }
    return {argument.substr(0, equals), argument.substr(equals + 1)};
}

bool IsOption(const std::string& argument) {
    // A lone "-" is no option, since it stands for standard input as the script, but "--" counts
    // as one; callers must test for "--" before they ask.
    return argument.size() > 1 && argument[0] == '-';
}

// The words after "info": files, --json anywhere, "--" before files that
// start with "-".
std::optional<ShellOptions> ParseInfo(const std::vector<std::string>& arguments,
                                      std::string& error) {
    ShellOptions options;
    options.info = true;
    bool filesOnly = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // After "--" the three tests are off, so even "--json" or a second "--" is taken as a file
        // name.
        if (!filesOnly && argument == "--") {
            filesOnly = true;
        } else if (!filesOnly && argument == "--json") {
            options.infoJson = true;
        } else if (!filesOnly && IsOption(argument)) {
            error = "unknown option " + argument + " of info";
            return std::nullopt;
        } else {
            options.infoFiles.push_back(argument);
        }
    }
    if (options.infoFiles.empty()) {
        error = "info needs at least one FILE";
        return std::nullopt;
    }
    return options;
}

// "-qe" is "-q -e": a word of one dash and several letters is a group of
// short options. Only its last letter may take a value, which is the next
// word, as it is for the option alone.
std::vector<std::string> SplitGroup(const std::string& argument) {
    std::vector<std::string> names;
    // "-q" has only two characters and "--quiet" a second dash, so both stay whole. "-e=x" is a
    // group as well, of -e, -= and -x.
    if (argument.size() > 2 && argument[0] == '-' && argument[1] != '-') {
        for (std::size_t j = 1; j < argument.size(); ++j) {
            names.push_back(std::string("-") + argument[j]);
        }
    } else {
        names.push_back(argument);
    }
    return names;
}

// Applies the options of one word, `arguments[i]`; `i` moves past a value
// taken from the next word. A non-empty answer is the usage error.
std::string ApplyWord(const std::vector<std::string>& arguments, std::size_t& i,
                      ShellOptions& options) {
    const std::string& argument = arguments[i];
    const std::vector<std::string> names = SplitGroup(argument);
    const bool grouped = names.size() > 1;
    // For "-qe CODE" the names are -q and -e: j = 0 sets the flag, j = 1 is the last and takes
    // CODE, which moves `i` on by one; the caller's own ++i then passes over CODE.
    for (std::size_t j = 0; j < names.size(); ++j) {
        const Word word = grouped ? Word{names[j], std::nullopt} : SplitAttachedValue(argument);
        const Option* option = FindOption(word.name);
        if (option == nullptr) {
            return "unknown option " + word.name + (grouped ? " in " + argument : "");
        }
        std::string value;
        if (option->argument.empty()) {
            if (word.value) {
                return "option " + word.name + " takes no value";
            }
        } else if (grouped && j + 1 < names.size()) {
            // "-eq CODE" ends here, at -e, rather than giving CODE to an option in the middle of
            // the group.
            return "option " + word.name + " needs a value, so it must come last in " + argument +
                   " (its value is the next word)";
        } else if (word.value) {
            value = *word.value;
        } else if (i + 1 < arguments.size()) {
            // The next word is taken whatever it looks like: after -e, even "-q" or "--" is the
            // code.
            value = arguments[++i];
        } else {
            return "option " + word.name + " needs a value";
        }
        std::string error = option->apply(options, value);
        if (!error.empty()) {
            return error;
        }
    }
    return std::string();
}

}  // namespace

std::optional<ShellOptions> ParseCommandLine(const std::vector<std::string>& arguments,
                                             std::string& error) {
    // Only the first word counts: in "-q info" the word info is the name of a script.
    if (!arguments.empty() && arguments[0] == "info") {
        return ParseInfo(arguments, error);
    }
    ShellOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Must come before the IsOption test, which would take "--" for an option. The script
        // stays unset here.
        if (argument == "--") {
            options.scriptArguments.assign(arguments.begin() + i + 1, arguments.end());
            break;
        }
        if (!IsOption(argument)) {
            options.script = argument;
            options.scriptArguments.assign(arguments.begin() + i + 1, arguments.end());
            break;
        }
        error = ApplyWord(arguments, i, options);
        if (!error.empty()) {
            return std::nullopt;
        }
    }
    // Checked after the loop, so the order of the two options and the words between them do not
    // matter.
    if (options.manifest && options.typescript) {
        error = "--manifest and --typescript cannot be given together";
        return std::nullopt;
    }
    return options;
}

std::string UsageText() {
    std::string text =
        "Usage: tavo-shell [OPTION]... [SCRIPT.js | -] [ARGUMENT]...\n"
        "       tavo-shell [OPTION]... -- [ARGUMENT]...\n"
        "       tavo-shell info FILE... [--json]\n"
        "Runs scripts against the App commands of the command module.\n"
        "\n";
    // A new table entry shows up here by itself; the fixed text around the list must be kept in
    // step by hand.
    for (const Option& option : Options()) {
        text += HelpLines(option);
    }
    return text +
           "\n"
           "The first word that is not an option is the script; \"-\" reads it from\n"
           "standard input. Every word after it, or after \"--\", reaches the script\n"
           "in Host.args. An option's value may also be attached: --timeout=5.\n"
           "Short options may be grouped: -qe CODE is -q -e CODE; only the last\n"
           "one of a group may take a value.\n"
           "Each -e code runs first, in order, then each -f file, then the script.\n"
           "Without any of them the prompt starts when standard input is a terminal,\n"
           "and standard input is the script otherwise.\n"
           "\n"
           "Exit status: 0 when everything ran, 1 when a script ended with an uncaught\n"
           "error, 2 for a usage error (a folder as the script, --manifest with\n"
           "--typescript) or a module that cannot be loaded, N after Host.exit(N).\n"
           "\n"
           "info reads each FILE as App.open does and prints what it holds, one line\n"
           "per file (meshes, vertices, faces by kind, materials, nodes, bounding box),\n"
           "or one JSON object per file with --json, the object of Host.documentStats()\n"
           "with \"file\" in front. A file that cannot be read gives its error on\n"
           "standard error (and {\"file\", \"error\"} with --json); the others still\n"
           "print, and the status is 1. A script named info is run as ./info.\n";
}

}  // namespace TavoShell
