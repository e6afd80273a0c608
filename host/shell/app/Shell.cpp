#include "app/Shell.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "CallForm.h"
#include "CoreInstallation.h"
#include "FolderLock.h"
#include "HeadlessCore.h"
#include "ManifestJson.h"
#include "SharedObjectCheck.h"
#include "TextEncoding.h"
#include "TypeScriptDeclarations.h"
#include "ZELCommandsHost/ModuleAccess.h"
#include "app/EngineSetup.h"
#include "app/HeadlessCoreAccess.h"
#include "app/InteractivePrompt.h"
#include "app/LaterSyntax.h"
#include "app/ModuleLibrary.h"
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

// All of standard input. A failed allocation throws, so that a script cut
// short by the memory limit is never run as if it were whole.
bool ReadStandardInput(std::string& text, std::string& error) {
    char buffer[65536];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, stdin);
        text.append(buffer, got);
        if (got < sizeof buffer) {
            if (std::ferror(stdin)) {
                error = std::strerror(errno);
                return false;
            }
            return true;
        }
    }
}

// One script to run, with the name its errors carry and the lines on which
// it writes syntax the engine lacks, found before the text is handed over.
struct Source {
    Source(std::wstring sourceName, std::wstring sourceText)
        : name(std::move(sourceName)),
          text(std::move(sourceText)),
          laterSyntaxLines(LinesWithLaterSyntax(text)) {}
    std::wstring name;
    std::wstring text;
    std::vector<std::size_t> laterSyntaxLines;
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
    std::vector<const TavoHost::CallableDescription*> callables;
    for (const auto& binding : commands.Bindings()) {
        callables.push_back(&binding->description);
    }
    for (const ShellFunction& function : ShellFunctionTable()) {
        callables.push_back(&function.description);
    }
    std::vector<std::string> names;
    for (const TavoHost::CallableDescription* callable : callables) {
        core.AddScriptCommand(TavoCore::Utf8ToUtf16(callable->callName),
                              TavoHost::CallForm(*callable), callable->description);
        names.push_back(callable->callName);
    }
    return names;
}

// Prints the manifest or the TypeScript declarations of what scripts can call
// now: the module's commands, the extensions registered so far and the
// shell's own functions.
void PrintSurface(const ShellOptions& options, const ZELCommandsNamespace::ZELStrongModule& module,
                  const CommandFunctions& commands, const TavoHost::HeadlessCore& core) {
    TavoHost::ScriptSurface surface;
    surface.module = TavoHost::SummaryOf(module);
    for (const auto& binding : commands.Bindings()) {
        surface.commands.push_back(binding->description);
    }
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

// The text of a script read in whole and as UTF-16, which the memory limit
// may refuse: a script is held twice over while it is converted.
bool ReadScript(const std::string& file, std::wstring& text, std::string& error) {
    try {
        std::string bytes;
        if (!(file == "-" ? ReadStandardInput(bytes, error) : ReadTextFile(file, bytes, error))) {
            return false;
        }
        text = TavoCore::Utf8ToUtf16(bytes);
        return true;
    } catch (const std::bad_alloc& failure) {
        text.clear();
        error = failure.what();
        return false;
    }
}

// A first line "#!..." names the program to run a script with; the engine
// would take it for code. Its text goes, its line feed stays, so that the
// line numbers of errors still count from the file's first line.
void SkipInterpreterLine(std::wstring& text) {
    if (text.compare(0, 2, L"#!") == 0) {
        text.erase(0, text.find(L'\n'));
    }
}

// Adds the script in `file` ("-": standard input) to `sources`; false, with
// the reason on standard error, when it cannot be read.
bool AddScriptFile(const std::string& file, std::vector<Source>& sources) {
    std::wstring text;
    std::string error;
    if (!ReadScript(file, text, error)) {
        std::fprintf(stderr, "tavo-shell: cannot read script %s: %s\n",
                     file == "-" ? "from standard input" : file.c_str(), error.c_str());
        return false;
    }
    SkipInterpreterLine(text);
    sources.emplace_back(file == "-" ? std::wstring(L"<stdin>") : TavoCore::Utf8ToUtf16(file),
                         std::move(text));
    return true;
}

bool CollectSources(const ShellOptions& options, std::vector<Source>& sources) {
    try {
        for (const std::string& code : options.codes) {
            sources.emplace_back(L"-e", TavoCore::Utf8ToUtf16(code));
        }
    } catch (const std::bad_alloc& failure) {
        std::fprintf(stderr, "tavo-shell: cannot hold the code of -e: %s\n", failure.what());
        return false;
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

// The module's file, checked as a plug-in's is before it is loaded: a
// library cut short or forged would fault when the loader maps it. The
// path is always a path, never a name the loader looks up in the system's
// folders, so that the file checked is the file loaded.
bool CheckModuleFile(const std::string& given, std::string& path, std::string& error) {
    path = given.find('/') == std::string::npos ? "./" + given : given;
    std::error_code missing;
    if (!std::filesystem::exists(path, missing)) {
        return true;  // the loader says what is missing, in its own words
    }
    std::wstring why;
    if (!TavoHost::CheckSharedObjectFile(path, why)) {
        error = TavoCore::Utf16ToUtf8(why);
        return false;
    }
    return true;
}

enum class RunOutcome { Succeeded, Failed, NotHeld };

// Runs one script, handing its text over rather than copying it: a script
// read within the memory limit must not fail on a second copy of itself.
// What the engine cannot take in at all is said here, as a script that
// cannot be read is.
RunOutcome RunSource(DuktapeEngine& engine, Source& source) {
    try {
        return engine.RunScript(std::move(source.text), source.name) ? RunOutcome::Succeeded
                                                                     : RunOutcome::Failed;
    } catch (const std::bad_alloc& failure) {
        std::fprintf(stderr, "tavo-shell: cannot run script %s: %s\n",
                     TavoCore::Utf16ToUtf8(source.name).c_str(), failure.what());
        return RunOutcome::NotHeld;
    }
}

}  // namespace

int RunShell(const ShellOptions& options) {
    MemoryBudget::SetLimit(options.memoryLimitMegabytes * 1024 * 1024);
    TavoHost::SetFolderLockWaitLimit(options.lockWaitSeconds);
    const std::string modulePath = options.modulePath ? *options.modulePath : DefaultModulePath();
    ModuleLibrary library;
    std::string loadPath;
    std::string loadError;
    if (!CheckModuleFile(modulePath, loadPath, loadError) || !library.Load(loadPath, loadError)) {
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
    if (nothingGiven && !terminal && !options.interactive && !printsSurface &&
        !AddScriptFile("-", sources)) {
        return kStatusUsage;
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
                PrintSurface(options, module, commands, core);
                sources.clear();
            }
            for (Source& source : sources) {
                const RunOutcome outcome = RunSource(engine, source);
                if (outcome == RunOutcome::Failed) {
                    const std::wstring error = engine.GetLastErrorMessage();
                    WriteLine(stderr, UncaughtErrorReport(error, engine.GetLastErrorStack(),
                                                          options.verbose));
                    const std::wstring note =
                        LaterSyntaxNote(error, source.name, source.laterSyntaxLines);
                    if (!note.empty()) {
                        WriteLine(stderr, note);
                    }
                }
                if (outcome != RunOutcome::Succeeded) {
                    status = outcome == RunOutcome::Failed ? kStatusScriptError : kStatusUsage;
                    break;
                }
            }
            if (status == 0 && !printsSurface &&
                (options.interactive || (nothingGiven && terminal))) {
                try {
                    if (!InteractivePrompt(engine, module, names, options.verbose).Run()) {
                        status = kStatusScriptError;
                    }
                } catch (const std::bad_alloc& failure) {
                    std::fprintf(stderr, "tavo-shell: cannot hold the prompt's input: %s\n",
                                 failure.what());
                    status = kStatusUsage;
                }
            }
            core.SetScriptEngine(nullptr);
        }
    }
    return status;
}

}  // namespace TavoShell
