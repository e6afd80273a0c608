/*
 * Turns the command line into options and does one of four jobs: usage text, version, file
 * information or the shell. They are tried in that order, so help wins when several are asked for.
 * Arguments that cannot be parsed end with status 2; the last two jobs return their own status.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/InfoCommand.h"
#include "app/Shell.h"
#include "engine/DuktapeEngine.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const std::optional<TavoShell::ShellOptions> options =
        TavoShell::ParseCommandLine(arguments, error);
    if (!options) {
        std::fprintf(stderr, "tavo-shell: %s\nTry 'tavo-shell --help'.\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(TavoShell::UsageText().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        TavoShell::DuktapeEngine engine;
        std::printf("tavo-shell 1.0 (script engine %s)\n", engine.GetVersion().c_str());
        return 0;
    }
    if (options->info) {
        return TavoShell::RunInfo(options->infoFiles, options->infoJson, stdout, stderr);
    }
    return TavoShell::RunShell(*options);
}
