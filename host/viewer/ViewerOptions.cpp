/*
 * Turns the viewer's command line into a ViewerOptions and holds the text that --help prints.
 * ParseViewerCommandLine walks the words once from left to right, starting from the defaults in
 * the struct, and hands sizes and times to ParseSize and ParseSeconds for checking. The first
 * usage error ends the walk: its message goes into the caller's string and the options gathered so
 * far are dropped. Nothing is opened, run or loaded here, so a file name or a module path is
 * passed on as it was typed.
 */
#include "ViewerOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace TavoViewer {
namespace {

// Four digits are the most that ParseSize lets through, so a limit of 10000 or more needs its
// length check changed too. The --size error message spells the number out and has to follow it.
constexpr int kLargestSide = 4096;
// The longest time limit that the engine's clock holds without overflowing.
constexpr double kLongestTimeout = 1e9;

// "800x600" into its sides, each 1 to kLargestSide.
bool ParseSize(const std::string& text, int& width, int& height) {
    // The split is at the first lower-case x. A second one, as in "800x600x2", lands in the
    // height's digits and is refused there.
    const std::size_t cross = text.find('x');
    if (cross == std::string::npos) {
        return false;
    }
    auto side = [](const std::string& digits, int& value) {
        // The length check comes before atoi, which has no defined result for a number too large
        // for int. It counts leading zeros as well: "0800" gives 800, "00800" is refused.
        if (digits.empty() || digits.size() > 4 ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        value = std::atoi(digits.c_str());
        return value >= 1 && value <= kLargestSide;
    };
    // The width is already written when the height turns out to be bad, so both values count only
    // when the result is true.
    return side(text.substr(0, cross), width) && side(text.substr(cross + 1), height);
}

bool ParseSeconds(const std::string& text, double& seconds) {
    // Without this check strtod would convert nothing, leave `end` on the terminating zero and let
    // an empty text pass as 0 seconds.
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so a value left by an earlier call
    // would look like a failure.
    errno = 0;
    seconds = std::strtod(text.c_str(), &end);
    // The text must be used up to its end: "2.5" and "1e3" pass, "10s" stops at the s and fails.
    // strtod also reads "inf" and "nan", which isfinite turns away.
    return errno == 0 && *end == '\0' && std::isfinite(seconds) && seconds >= 0 &&
           seconds <= kLongestTimeout;
}

}  // namespace

std::optional<ViewerOptions> ParseViewerCommandLine(const std::vector<std::string>& arguments,
                                                    std::string& error) {
    ViewerOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string word = arguments[i];
        std::optional<std::string> attached;
        // Only long options take a value after an equals sign, split at the first one:
        // "--eval=a=b" becomes the word "--eval" with the value "a=b". A short form such as "-e=1"
        // stays whole and ends as an unknown option.
        if (word.rfind("--", 0) == 0 && word.find('=') != std::string::npos) {
            attached = word.substr(word.find('=') + 1);
            word = word.substr(0, word.find('='));
        }
        auto value = [&](std::string& into) {
            if (attached) {
                into = *attached;
                return true;
            }
            if (i + 1 >= arguments.size()) {
                error = "option " + word + " needs a value";
                return false;
            }
            // Moving `i` on here keeps the loop from reading the value as a word of its own. The
            // value may begin with a dash, so "-e -1" evaluates "-1".
            into = arguments[++i];
            return true;
        };
        std::string text;
        if (word == "--") {
            // With nothing after "--" the range is empty, and so are the script's arguments.
            options.scriptArguments.assign(arguments.begin() + static_cast<long>(i) + 1,
                                           arguments.end());
            break;
        } else if (word == "-h" || word == "--help") {
            // The walk goes on after --help and --version, so a usage error later on the line
            // still makes the whole parse fail.
            options.help = true;
        } else if (word == "--version") {
            options.version = true;
        } else if (word == "-q" || word == "--quiet") {
            options.quiet = true;
        } else if (word == "-v" || word == "--verbose") {
            options.verbose = true;
        } else if (word == "--no-console") {
            options.console = false;
        } else if (word == "-e" || word == "--eval") {
            if (!value(text)) {
                return std::nullopt;
            }
            // Each -e adds to the list, whereas a repeated --script, --output, --module, --size or
            // --timeout replaces the value before it.
            options.codes.push_back(text);
        } else if (word == "--script") {
            if (!value(text)) {
                return std::nullopt;
            }
            options.script = text;
        } else if (word == "--output") {
            if (!value(text)) {
                return std::nullopt;
            }
            options.output = text;
        } else if (word == "--module") {
            if (!value(text)) {
                return std::nullopt;
            }
            options.modulePath = text;
        } else if (word == "--size") {
            if (!value(text)) {
                return std::nullopt;
            }
            if (!ParseSize(text, options.width, options.height)) {
                error = "--size takes WIDTHxHEIGHT, each 1 to 4096 pixels, not '" + text + "'";
                return std::nullopt;
            }
        } else if (word == "--timeout") {
            if (!value(text)) {
                return std::nullopt;
            }
            if (!ParseSeconds(text, options.timeoutSeconds)) {
                error = "--timeout takes seconds from 0 to 1e9, not '" + text + "'";
                return std::nullopt;
            }
        } else if (word.size() > 1 && word[0] == '-') {
            // A lone "-" is too short for this branch and counts as a file name, like any word
            // without a leading dash.
            error = "unknown option " + word;
            return std::nullopt;
        } else {
            options.files.push_back(word);
        }
    }
    return options;
}

std::string ViewerUsageText() {
    // The raw string is printed as it stands, line breaks included. The defaults, limits and keys
    // in it are written by hand, so a change to them elsewhere has to be repeated here.
    return R"(Usage: tavo-view [options] [FILE...] [-- ARG...]
Shows 3D models in a window and runs the application's script commands on
them. The first FILE is opened, the others are imported into it.

Options:
  -e, --eval CODE    run CODE after the files are open (may be repeated)
  --script FILE      run the script FILE after that; Host.args are the ARGs
  --output FILE.png  draw one picture of the files, as View.saveImage does,
                     and end without opening a window
  --size WxH         the window's or the picture's size (default 800x600)
  --no-console       no script prompt in the terminal that started the viewer
  -q, --quiet        no confirmations of commands on standard output
  -v, --verbose      uncaught errors with their stack
  --timeout SECONDS  stop a script that runs longer
  --module PATH      the command module to load
  -h, --help         this text
  --version          the viewer's and the script engine's versions

Mouse:
  drag                           turn the model around its centre
  Shift-drag, right or middle drag  move it across the view
  wheel                          zoom in and out
  click                          fire a pick ray through the pixel
                                 (App.getPickRayEvent reads it)
  double-click                   fit the model into the view

Keys (a combination that App.setHotkey bound always runs its call instead):
  F                  fit the model into the view
  R                  the default orientation, then fit
  P                  save the picture as tavo-view-N.png in the current folder
  Q, Escape          close the viewer

In the terminal that started it, the viewer's prompt evaluates scripts as
tavo-shell's does (history, tab completion, Ctrl-C stops an evaluation);
Ctrl-D ends the prompt, the window stays. Files dropped on the window are
opened (the first) or imported (the rest). App.exit() closes the viewer.
Exit status: 0 when the window was closed or App.exit() ran, 1 when a script
given with -e or --script failed, 2 for a usage error or a module that
cannot be loaded.
)";
}

}  // namespace TavoViewer
