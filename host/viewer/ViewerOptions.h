#pragma once

#include <optional>
#include <string>
#include <vector>

namespace TavoViewer {

// What the command line asks the viewer to do.
struct ViewerOptions {
    std::vector<std::string> files;            // the first is opened, the rest imported
    std::vector<std::string> codes;            // -e CODE, in order, after the files
    std::optional<std::string> script;         // --script FILE, after the codes
    std::vector<std::string> scriptArguments;  // every word after "--": Host.args
    std::optional<std::string> output;         // --output FILE.png: one picture, no window
    int width = 800;                           // --size WxH
    int height = 600;
    std::optional<std::string> modulePath;
    bool quiet = false;
    bool verbose = false;
    bool console = true;  // the prompt on the terminal that started the viewer
    double timeoutSeconds = 0;
    bool help = false;
    bool version = false;
};

// The options, or std::nullopt with `error` set for a usage error.
std::optional<ViewerOptions> ParseViewerCommandLine(const std::vector<std::string>& arguments,
                                                    std::string& error);

// The text of --help, with the viewer's keys and the mouse.
std::string ViewerUsageText();

}  // namespace TavoViewer
