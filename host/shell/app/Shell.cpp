#include "app/Shell.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "CoreInstallation.h"
#include "HeadlessCore.h"
#include "Manifest.h"
#include "SceneLoader.h"
#include "TextEncoding.h"
#include "ZELCommandsHost/ModuleAccess.h"
#include "app/EngineSetup.h"
#include "app/HeadlessCoreAccess.h"
#include "app/InteractivePrompt.h"
#include "app/ModuleLibrary.h"
#include "app/ScriptNames.h"
#include "app/UncaughtError.h"
#include "bridge/CommandFunctions.h"
#include "bridge/ConsoleMessageSink.h"
#include "bridge/ReadTextFile.h"
#include "bridge/ShellFunctionTable.h"
#include "bridge/ShellFunctions.h"
#include "bridge/WriteLine.h"
#include "engine/DuktapeEngine.h"
#include "memory/MemoryBudget.h"

#ifndef TAVO_MODULE_FILE_NAME
#define TAVO_MODULE_FILE_NAME "libTavoAppScriptStrongCommands.so"
#endif

namespace TavoShell {
namespace {

constexpr int kStatusScriptError = 1;
constexpr int kStatusUsage = 2;

std::string ReadStandardInput() {
    std::ostringstream text;
    text << std::cin.rdbuf();
    return text.str();
}

// One script to run, with the name its errors carry.
struct Source {
    std::wstring name;
    std::wstring text;
};

// Ends the process as soon as a command asked the application to quit:
// nothing of the script after that call may run.
[[noreturn]] void QuitNow() {
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(0);
}

// Gives the core the help texts of everything the shell defines, and
// answers the names that the prompt completes.
std::vector<std::string> AnnounceFunctions(TavoHost::HeadlessCore& core,
                                           const CommandFunctions& commands) {
    std::vector<std::string> names;
    for (const auto& binding : commands.Bindings()) {
        core.AddScriptCommand(TavoCore::Utf8ToUtf16(binding->callName),
                              CallForm(binding->callName, *binding->command),
                              binding->command->description);
        names.push_back(binding->callName);
    }
    for (const ShellFunction& function : ShellFunctionTable()) {
        core.AddScriptCommand(TavoCore::Utf8ToUtf16(function.dottedName), CallForm(function),
                              TavoCore::Utf8ToUtf16(function.description));
        names.push_back(function.dottedName);
    }
    return names;
}

// Prints the manifest or the TypeScript declarations of what scripts can call
// now: the module's commands, the extensions registered so far and the
// shell's own functions.
void PrintSurface(const ShellOptions& options, const ZELCommandsNamespace::ZELStrongModule& module,
                  const TavoHost::HeadlessCore& core) {
    TavoHost::ScriptSurface surface;
    surface.module = &module;
    for (const auto& extension : core.GetExtensions()) {
        surface.extensions.push_back(
            {extension.nameParts, extension.arguments, extension.description});
    }
    surface.hostFunctions = DescribeShellFunctions(ShellFunctionTable());
    const std::string text = options.manifest ? TavoHost::ManifestJson(surface)
                                              : TavoHost::TypeScriptDeclarations(surface);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// Adds the script in `file` ("-": standard input) to `sources`; false, with
// the reason on standard error, when it cannot be read.
bool AddScriptFile(const std::string& file, std::vector<Source>& sources) {
    if (file == "-") {
        sources.push_back({L"<stdin>", TavoCore::Utf8ToUtf16(ReadStandardInput())});
        return true;
    }
    std::string text;
    std::string error;
    if (!ReadTextFile(file, text, error)) {
        std::fprintf(stderr, "tavo-shell: cannot read script %s: %s\n", file.c_str(),
                     error.c_str());
        return false;
    }
    sources.push_back({TavoCore::Utf8ToUtf16(file), TavoCore::Utf8ToUtf16(text)});
    return true;
}

bool CollectSources(const ShellOptions& options, std::vector<Source>& sources) {
    for (const std::string& code : options.codes) {
        sources.push_back({L"-e", TavoCore::Utf8ToUtf16(code)});
    }
    for (const std::string& file : options.preludes) {
        if (!AddScriptFile(file, sources)) {
            return false;
        }
    }
    return !options.script || AddScriptFile(*options.script, sources);
}

std::vector<std::wstring> Widened(const std::vector<std::string>& words) {
    std::vector<std::wstring> wide;
    for (const std::string& word : words) {
        wide.push_back(TavoCore::Utf8ToUtf16(word));
    }
    return wide;
}

// The module beside the shell, as the build lays it out, or in the lib/
// folder beside its bin/, as an installation does.
std::string DefaultModulePath() {
    const std::string beside = ProgramFolder() + "/" + TAVO_MODULE_FILE_NAME;
    const std::string installed = ProgramFolder() + "/../lib/" + TAVO_MODULE_FILE_NAME;
    std::error_code ignored;
    return !std::filesystem::exists(beside, ignored) && std::filesystem::exists(installed, ignored)
               ? installed
               : beside;
}

}  // namespace

int RunShell(const ShellOptions& options) {
    MemoryBudget::SetLimit(options.memoryLimitMegabytes * 1024 * 1024);
    if (options.readTimeoutSeconds > 0) {
        TavoHost::SetReadTimeLimit(options.readTimeoutSeconds);
    }
    const std::string modulePath = options.modulePath ? *options.modulePath : DefaultModulePath();
    ModuleLibrary library;
    std::string loadError;
    if (!library.Load(modulePath, loadError)) {
        std::fprintf(stderr, "tavo-shell: cannot load module %s: %s\n", modulePath.c_str(),
                     loadError.c_str());
        return kStatusUsage;
    }
    std::vector<Source> sources;
    if (!CollectSources(options, sources)) {
        return kStatusUsage;
    }
    const bool terminal = isatty(STDIN_FILENO) != 0;
    const bool nothingGiven = options.codes.empty() && options.preludes.empty() && !options.script;
    const bool printsSurface = options.manifest || options.typescript;
    if (nothingGiven && !terminal && !options.interactive && !printsSurface) {
        sources.push_back({L"<stdin>", TavoCore::Utf8ToUtf16(ReadStandardInput())});
    }

    int status = 0;
    {
        const ZELCommandsNamespace::ZELStrongModule& module = *library.Module();
        TavoHost::HeadlessCore core;
        ConsoleMessageSink sink;
        sink.SetQuiet(options.quiet);
        const TavoCore::CoreInstallation installation(core.Parts(), &sink);
        bool quitRequested = false;
        core.SetQuitHandler([&quitRequested] { quitRequested = true; });
        CommandFunctions commands(
            module,
            [&quitRequested] {
                if (quitRequested) {
                    QuitNow();
                }
            },
            [&sink](const std::wstring& file) { sink.SetSubject(file); });
        const std::vector<std::string> names = AnnounceFunctions(core, commands);
        HeadlessCoreAccess access(core);
        const ShellServices services{&access, ProgramFolder(), Widened(options.scriptArguments)};
        {
            DuktapeEngine engine;
            engine.SetTimeLimit(std::chrono::duration<double>(options.timeoutSeconds));
            if (options.timeoutSeconds > 0) {
                engine.EnableHardStop(std::chrono::seconds(1), kStatusScriptError);
            }
            core.SetScriptEngine(&engine);
            PrepareEngine(engine, commands, services, GetNamespace(module));
            if (!engine.RunScript(GetStartupScript(module), L"<startup>")) {
                WriteLine(stderr, L"Warning: the module's start-up script failed: " +
                                      engine.GetLastErrorMessage());
            }
            if (printsSurface) {
                PrintSurface(options, module, core);
                sources.clear();
            }
            for (const Source& source : sources) {
                if (!engine.RunScript(source.text, source.name)) {
                    WriteLine(stderr,
                              UncaughtErrorReport(engine.GetLastErrorMessage(),
                                                  engine.GetLastErrorStack(), options.verbose));
                    status = kStatusScriptError;
                    break;
                }
            }
            if (status == 0 && !printsSurface &&
                (options.interactive || (nothingGiven && terminal))) {
                if (!InteractivePrompt(engine, module, names, options.verbose).Run()) {
                    status = kStatusScriptError;
                }
            }
            core.SetScriptEngine(nullptr);
        }
    }
    return status;
}

}  // namespace TavoShell
