#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bridge/ArgumentTypes.h"
#include "bridge/CallContext.h"

namespace TavoShell {

// A path given as a script string; a name that names no file is the call's
// error ("Host.readText: ..."), raised before any later argument is read.
struct FilePath {
    std::filesystem::path path;
};

template <>
struct ScriptType<FilePath> {
    static constexpr const char* kTypeScript = "string";
    static constexpr const char* kPhrase = "a string";
    static ReadOutcome Read(duk_context* context, duk_idx_t index, const ArgumentSite& site,
                            FilePath& out);
};

// The bodies of Host's functions for files and the environment, for batch
// work; their rows are in ShellFunctionTable.cpp. Paths come as UTF-16 and
// are converted at the file system, as the commands convert theirs.
std::vector<std::wstring> ListFiles(const CallContext& call, FilePath folder,
                                    std::optional<std::wstring> pattern);
bool Exists(const CallContext& call, std::wstring path);
bool IsFolder(const CallContext& call, std::wstring path);
std::wstring ReadText(const CallContext& call, FilePath path);
void WriteText(const CallContext& call, std::wstring path, std::wstring text);
std::optional<std::wstring> GetEnvironment(const CallContext& call, std::wstring name);

}  // namespace TavoShell
