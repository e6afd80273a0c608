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
#include "CompactHandover.h"
#include "CoreInstallation.h"
#include "FolderLock.h"
#include "HeadlessCore.h"
#include "ManifestJson.h"
#include "SceneLoader.h"
#include "SharedObjectCheck.h"
#include "TextEncoding.h"
#include "TypeScriptDeclarations.h"
#include "ZELCommandsHost/ModuleAccess.h"
#include "app/EngineSetup.h"
#include "app/InteractivePrompt.h"
#include "app/LaterSyntax.h"
#include "app/ModuleLibrary.h"
#include "app/ScriptHost.h"
#include "app/UncaughtError.h"
#include "bridge/CommandFunctions.h"
#include "bridge/ConsoleMessageSink.h"
#include "bridge/ReadTextFile.h"
#include "bridge/ShellFunctionTable.h"
#include "bridge/ShellFunctions.h"
#include "bridge/WriteLine.h"
#include "engine/DuktapeEngine.h"
#include "memory/MemoryBudget.h"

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

// A read scene's pages, used where the reader left them, count as the
// blocks of the allocation functions do.
void HoldHandedOverPages(std::size_t bytes) {
    if (!MemoryBudget::Hold(bytes)) {
        throw MemoryLimitReached();
    }
}

void ReleaseHandedOverPages(std::size_t bytes) {
    MemoryBudget::Release(bytes);
}

}  // namespace

int RunShell(const ShellOptions& options) {
    MemoryBudget::SetLimit(options.memoryLimitMegabytes * 1024 * 1024);
    TavoHost::CountHandedOverMemoryWith({&HoldHandedOverPages, &ReleaseHandedOverPages});
    TavoHost::SetFolderLockWaitLimit(options.lockWaitSeconds);
    if (options.readTimeoutSeconds > 0) {
        TavoHost::SetReadTimeLimit(options.readTimeoutSeconds);
    }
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
        ScriptHost host(module,
                        {options.quiet, options.timeoutSeconds, Widened(options.scriptArguments)});
        DuktapeEngine& engine = host.Engine();
        if (printsSurface) {
            PrintSurface(options, module, host.Commands(), host.Core());
            sources.clear();
        }
        for (Source& source : sources) {
            const RunOutcome outcome = RunSource(engine, source);
            if (outcome == RunOutcome::Failed) {
                const std::wstring error = engine.GetLastErrorMessage();
                WriteLine(stderr,
                          UncaughtErrorReport(error, engine.GetLastErrorStack(), options.verbose));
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
        if (status == 0 && !printsSurface && (options.interactive || (nothingGiven && terminal))) {
            try {
                if (!InteractivePrompt(engine, module, host.Names(), options.verbose).Run()) {
                    status = kStatusScriptError;
                }
            } catch (const std::bad_alloc& failure) {
                std::fprintf(stderr, "tavo-shell: cannot hold the prompt's input: %s\n",
                             failure.what());
                status = kStatusUsage;
            }
        }
    }
    return status;
}

}  // namespace TavoShell
