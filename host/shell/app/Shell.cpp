#include "app/Shell.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "CallForm.h"
#include "CoreInstallation.h"
#include "HeadlessCore.h"
#include "ManifestJson.h"
#include "TextEncoding.h"
#include "TypeScriptDeclarations.h"
#include "ZELCommandsHost/ModuleAccess.h"
#include "app/EngineSetup.h"
#include "app/InteractivePrompt.h"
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

}  // namespace

int RunShell(const ShellOptions& options) {
    MemoryBudget::SetLimit(options.memoryLimitMegabytes * 1024 * 1024);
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
        ScriptHost host(module,
                        {options.quiet, options.timeoutSeconds, Widened(options.scriptArguments)});
        DuktapeEngine& engine = host.Engine();
        if (printsSurface) {
            PrintSurface(options, module, host.Commands(), host.Core());
            sources.clear();
        }
        for (const Source& source : sources) {
            if (!engine.RunScript(source.text, source.name)) {
                WriteLine(stderr, UncaughtErrorReport(engine.GetLastErrorMessage(),
                                                      engine.GetLastErrorStack(), options.verbose));
                status = kStatusScriptError;
                break;
            }
        }
        if (status == 0 && !printsSurface && (options.interactive || (nothingGiven && terminal))) {
            if (!InteractivePrompt(engine, module, host.Names(), options.verbose).Run()) {
                status = kStatusScriptError;
            }
        }
    }
    return status;
}

}  // namespace TavoShell
