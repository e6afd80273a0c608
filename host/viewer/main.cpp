/*
 * Turns the command line into a help text, a version line, one saved picture or an open window
 * with an optional terminal prompt. The module is loaded first, then a script host is built on it,
 * and both the picture and the window path send the model files, codes and script through
 * RunCommandLine. In window mode one loop alternates between window events and typed input, while
 * a busy hook keeps the window answered during long scripts. The exit status separates a failed
 * run from a start that never got going.
 */
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "ScriptRuns.h"
#include "TerminalSettings.h"
#include "TextEncoding.h"
#include "Viewer.h"
#include "ViewerOptions.h"
#include "ViewerWindow.h"
#include "app/InteractivePrompt.h"
#include "app/ModuleLibrary.h"
#include "app/ScriptHost.h"
#include "bridge/ReadTextFile.h"
#include "bridge/WriteLine.h"
#include "engine/EngineHeap.h"

namespace {

constexpr int kStatusScriptError = 1;
// Also returned when the module cannot be loaded or the window cannot be opened, so 2 means that
// no script was started. Status 1 comes only from the picture path; a window session ends with 0
// even if its script failed.
constexpr int kStatusUsage = 2;
// How often the window is answered while a script runs.
constexpr auto kBusyAnswerInterval = std::chrono::milliseconds(30);

std::vector<std::wstring> Widened(const std::vector<std::string>& words) {
    std::vector<std::wstring> wide;
    for (const std::string& word : words) {
        wide.push_back(TavoCore::Utf8ToUtf16(word));
    }
    return wide;
}

// Opens the files, then runs the codes and the script of the command line;
// false at the first that fails.
bool RunCommandLine(const TavoViewer::ViewerOptions& options, TavoShell::ScriptHost& host) {
    for (std::size_t i = 0; i < options.files.size(); ++i) {
        // Only the first file passes true here: three files give true, false, false.
        if (!TavoViewer::LoadModelFile(host, options.files[i], i == 0, options.verbose)) {
            return false;
        }
    }
    for (const std::string& code : options.codes) {
        if (!TavoViewer::RunScriptText(host, TavoCore::Utf8ToUtf16(code), L"-e", options.verbose)) {
            return false;
        }
    }
    // The script comes last, so it finds the models loaded and the effects of the -e codes in
    // place. It runs under its own path as source name, where the codes use "-e".
    if (options.script) {
        std::string text;
        std::string error;
        if (!TavoShell::ReadTextFile(*options.script, text, error)) {
            std::fprintf(stderr, "tavo-view: cannot read script %s: %s\n", options.script->c_str(),
                         error.c_str());
            return false;
        }
        return TavoViewer::RunScriptText(host, TavoCore::Utf8ToUtf16(text),
                                         TavoCore::Utf8ToUtf16(*options.script), options.verbose);
    }
    return true;
}

// --output: the picture that the window would show first, without a window.
int DrawOnePicture(const TavoViewer::ViewerOptions& options, TavoShell::ScriptHost& host) {
    // After a failed file, code or script no picture is written.
    if (!RunCommandLine(options, host)) {
        return kStatusScriptError;
    }
    // The name as a script's would come: a byte that is no character of
    // UTF-8 becomes U+FFFD.
    const std::string name = TavoCore::Utf16ToUtf8(TavoCore::Utf8ToUtf16(*options.output));
    const TavoHost::Expected<void> saved =
        host.Core().SaveViewImage(name, options.width, options.height);
    if (!saved) {
        TavoShell::WriteLine(stderr, TavoCore::Utf8ToUtf16(saved.failure().text));
        return kStatusScriptError;
    }
    return 0;
}

int RunWindow(const TavoViewer::ViewerOptions& options, TavoShell::ScriptHost& host,
              const ZELCommandsNamespace::ZELStrongModule& module) {
    // Held in an optional so that a constructor that throws can be caught here, while the window
    // itself outlives the try block.
    std::optional<TavoViewer::ViewerWindow> window;
    try {
        window.emplace(options.width, options.height, "tavo-view");
    } catch (const std::runtime_error& failure) {
        std::fprintf(stderr, "tavo-view: %s\n", failure.what());
        return kStatusUsage;
    }
    TavoViewer::Viewer viewer(host, *window, options.verbose);
    viewer.HandleEvents();
    // The hook holds a reference to the local viewer, so it must be removed before this function
    // returns.
    TavoShell::EngineHeap::SetBusyHook([&viewer] { viewer.AnswerWhileBusy(); },
                                       kBusyAnswerInterval);
    // A script that fails leaves the window open on what it did.
    RunCommandLine(options, host);

    TavoShell::InteractivePrompt prompt(host.Engine(), module, host.Names(), options.verbose);
    std::optional<TavoShell::NonBlockingPrompt> console;
    // With input from a pipe or a file there is no prompt, and only the window is served.
    if (options.console && isatty(STDIN_FILENO) != 0) {
        TavoViewer::KeepTerminalSettings();
        console.emplace(prompt);
    }
    for (;;) {
        viewer.HandleEvents();
        if (window->CloseRequested()) {
            break;
        }
        // Worked out anew on each turn: once the typed input has ended, the loop goes on for the
        // window alone and waits with -1 in place of a descriptor.
        const bool typing = console && !console->Ended();
        const TavoViewer::ViewerWindow::Wakeup wakeup =
            window->WaitEvents(typing ? STDIN_FILENO : -1);
        if (wakeup.interrupted && TavoShell::EngineHeap::InterruptRequested()) {
            TavoShell::EngineHeap::ClearInterrupt();
            if (typing) {
                console->Interrupt();  // Ctrl-C while a line is typed
            }
        }
        if (wakeup.readable) {
            console->ReadInput();
        }
    }
    // The prompt reader goes first, since it was built on prompt; then the hook lets go of viewer
    // before both are destroyed.
    console.reset();
    TavoShell::EngineHeap::SetBusyHook(nullptr, {});
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const std::optional<TavoViewer::ViewerOptions> options =
        TavoViewer::ParseViewerCommandLine(arguments, error);
    if (!options) {
        std::fprintf(stderr, "tavo-view: %s\nTry 'tavo-view --help'.\n", error.c_str());
        return kStatusUsage;
    }
    if (options->help) {
        std::fputs(TavoViewer::ViewerUsageText().c_str(), stdout);
        return 0;
    }
    TavoShell::ModuleLibrary library;
    const std::string modulePath =
        options->modulePath ? *options->modulePath : TavoShell::DefaultModulePath();
    std::string loadPath;
    std::string loadError;
    // The check fills loadPath, which Load then uses, so the order is fixed. Whichever step fails
    // leaves its reason in loadError, and the message names the path as it was asked for.
    if (!TavoShell::CheckModuleFile(modulePath, loadPath, loadError) ||
        !library.Load(loadPath, loadError)) {
        std::fprintf(stderr, "tavo-view: cannot load module %s: %s\n", modulePath.c_str(),
                     loadError.c_str());
        return kStatusUsage;
    }
    int status = 0;
    {
        // The inner block ends the host's life before the final flush, and before library, which
        // owns the module that the host works on.
        TavoShell::ScriptHost host(*library.Module(), {options->quiet, options->timeoutSeconds,
                                                       Widened(options->scriptArguments)});
        // The version is asked of the engine, so --version needs a module that loads, unlike
        // --help.
        if (options->version) {
            std::printf("tavo-view 1.0 (script engine %s)\n", host.Engine().GetVersion().c_str());
            return 0;
        }
        if (options->output) {
            status = DrawOnePicture(*options, host);
        } else {
            status = RunWindow(*options, host, *library.Module());
        }
    }
    std::fflush(stdout);
    return status;
}
