/*
 * Gives scripts access to files, folders and environment variables. Script strings are converted
 * from UTF-16 to UTF-8 or to a file system path on the way in, and texts are converted back on the
 * way out. Functions that take a FilePath have the name checked while the argument is read, so
 * their bodies start with a converted path. Exists and IsFolder take the plain string, because a
 * bad name means false there and not an error. Errors carry the name of the script call in front.
 */
#include "bridge/FileFunctions.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "FileSystemPath.h"
#include "TextEncoding.h"
#include "bridge/FolderGlob.h"
#include "bridge/NativeErrors.h"
#include "bridge/ReadTextFile.h"
#include "bridge/ScriptValues.h"
#include "bridge/ShellBinding.h"
#include "engine/EngineStrings.h"

namespace TavoShell {

// A path given as a script string; a name that names no file is the call's
// error ("Host.readText: ..."), raised before any later argument is read.
struct FilePath {
    std::filesystem::path path;
};

// Has to be declared before a use that would instantiate the general template; the body of Read
// can follow further down.
template <>
struct ScriptType<FilePath> {
    static constexpr const char* kTypeScript = "string";
    static constexpr const char* kPhrase = "a string";
    static ReadOutcome Read(duk_context* context, duk_idx_t index, const ArgumentSite& site,
                            FilePath& out);
};

// The option names stand in the type text, in the key check and its message, and in the ReadFlag
// calls; a new option has to be added to all of them.
template <>
struct ScriptType<GlobOptions> {
    static constexpr const char* kTypeScript = "{ recursive?: boolean, ignoreCase?: boolean }";
    static constexpr const char* kPhrase = "an object of list options";
    static ReadOutcome Read(duk_context* context, duk_idx_t index, const ArgumentSite& site,
                            GlobOptions& out);
};

namespace {

namespace fs = std::filesystem;

std::runtime_error Failure(const std::string& callName, const std::string& text) {
    return std::runtime_error(callName + ": " + text);
}

// What `question` says of the path: false for a name that names no file, or
// a path that cannot be looked at.
bool AnswerAboutPath(const std::wstring& name,
                     bool (*question)(const fs::path& path, std::error_code& error)) {
    fs::path path;
    std::wstring ignored;
    std::error_code error;
    const bool valid = TavoCore::ToFileSystemPath(name, path, ignored);
    // The order matters: a name that gave no path is not asked about, and error is looked at only
    // after the question has set it. The questions use the error_code overloads, so a path that
    // cannot be looked at gives false and no exception.
    return valid && question(path, error) && !error;
}

std::string Quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

std::vector<std::wstring> ListFiles(const CallContext& call, FilePath folder,
                                    std::optional<std::wstring> pattern,
                                    std::optional<GlobOptions> options) {
    const std::string glob = TavoCore::Utf16ToUtf8(pattern.value_or(L"*"));
    std::vector<std::string> names;
    std::string error;
    try {
        // A false return is a failure to list, with its reason in error; an exceeded limit arrives
        // as an exception and becomes the script's RangeError. The Failure thrown inside the try
        // passes the catch, being no GlobLimitExceeded.
        if (!MatchInFolder(folder.path, glob, options.value_or(GlobOptions{}), names, error)) {
            throw Failure(call.CallName(), "cannot list " + Quoted(folder.path) + ": " + error);
        }
    } catch (const GlobLimitExceeded& limit) {
        throw ScriptRangeError(TavoCore::Utf8ToUtf16(call.CallName() + ": " + limit.what()));
    }
    std::vector<std::wstring> wide;
    for (const std::string& name : names) {
        wide.push_back(TavoCore::Utf8ToUtf16(name));
    }
    return wide;
}

// Reads one boolean option; false when it is left out.
bool ReadFlag(duk_context* context, duk_idx_t index, const std::wstring& call, const char* key) {
    // Pushes undefined for a missing key, so one value has to be popped on both ways out. Read
    // relies on that balance, since it uses index again after this call.
    duk_get_prop_string(context, index, key);
    const bool given = !duk_is_undefined(context, -1);
    if (given && !duk_is_boolean(context, -1)) {
        const std::wstring got = DescribeScriptType(context, -1);
        duk_pop(context);
        throw ScriptTypeError(call + L": " + TavoCore::Utf8ToUtf16(key) +
                              L" must be a boolean, got " + got);
    }
    const bool value = given && duk_get_boolean(context, -1);
    duk_pop(context);
    return value;
}

bool Exists(const CallContext&, std::wstring path) {
    return AnswerAboutPath(
        path, [](const fs::path& at, std::error_code& error) { return fs::exists(at, error); });
}

bool IsFolder(const CallContext&, std::wstring path) {
    return AnswerAboutPath(path, [](const fs::path& at, std::error_code& error) {
        return fs::is_directory(at, error);
    });
}

std::wstring ReadText(const CallContext& call, FilePath path) {
    std::string text;
    std::string error;
    if (!ReadTextFile(path.path, text, error)) {
        throw Failure(call.CallName(), "cannot read " + Quoted(path.path) + ": " + error);
    }
    return TavoCore::Utf8ToUtf16(text);
}

// Takes the name as text, unlike ReadText, because the core does the writing and wants the wide
// name; its false return is turned into the script's error here.
void WriteText(const CallContext& call, std::wstring path, std::wstring text) {
    std::wstring error;
    if (!call.Core().WriteTextFile(path, TavoCore::Utf16ToUtf8(text), error)) {
        throw Failure(call.CallName(), TavoCore::Utf16ToUtf8(error));
    }
}

std::optional<std::wstring> GetEnvironment(const CallContext&, std::wstring name) {
    const std::string bytes = TavoCore::Utf16ToUtf8(name);
    // A NUL would cut the name short and ask about another variable.
    const char* value =
        bytes.find('\0') == std::string::npos ? std::getenv(bytes.c_str()) : nullptr;
    // Null means not set, or a name with a NUL in it. A variable that is set but empty is not null
    // and gives an empty text, so scripts can tell the two apart.
    if (value == nullptr) {
        return std::nullopt;  // undefined
    }
    return TavoCore::Utf8ToUtf16(value);
}

}  // namespace

ReadOutcome ScriptType<FilePath>::Read(duk_context* context, duk_idx_t index,
                                       const ArgumentSite& site, FilePath& out) {
    std::wstring name;
    const ReadOutcome outcome = ScriptType<std::wstring>::Read(context, index, name);
    // A value that does not read as a string goes back as the outcome, with out untouched; a
    // string that names no file throws below.
    if (!outcome) {
        return outcome;
    }
    std::wstring error;
    if (!TavoCore::ToFileSystemPath(name, out.path, error)) {
        throw Failure(site.callName, TavoCore::Utf16ToUtf8(error));
    }
    return outcome;
}

ReadOutcome ScriptType<GlobOptions>::Read(duk_context* context, duk_idx_t index,
                                          const ArgumentSite& site, GlobOptions& out) {
    // An array or a function is an object to Duktape too; without this test, [] would count as no
    // options given.
    if (!duk_is_object(context, index) || duk_is_array(context, index) ||
        duk_is_function(context, index)) {
        return ReadOutcome{ReadOutcome::Status::OtherType};
    }
    const std::wstring call = TavoCore::Utf8ToUtf16(site.callName);
    // A misspelt option would otherwise be ignored without a word.
    duk_enum(context, index, DUK_ENUM_OWN_PROPERTIES_ONLY);
    while (duk_next(context, -1, /*get_value=*/0)) {
        const std::string key = duk_safe_to_string(context, -1);
        if (key != "recursive" && key != "ignoreCase") {
            // The key is copied before the pop, which takes both it and the enumerator off, so the
            // throw leaves the stack as it was.
            const std::wstring unknown = ToWide(context, -1);
            duk_pop_2(context);
            throw ScriptRangeError(call + L": unknown option \"" + unknown +
                                   L"\"; the options are: recursive, ignoreCase");
        }
        duk_pop(context);
    }
    duk_pop(context);
    // Both flags are assigned whether or not they were given: { recursive: true } sets recursive
    // and makes ignoreCase false.
    out.recursive = ReadFlag(context, index, call, "recursive");
    out.ignoreCase = ReadFlag(context, index, call, "ignoreCase");
    return {};
}

std::vector<ShellFunction> FileFunctions() {
    return {
        Bind<&GetEnvironment>(
            "Host.env", {"name"},
            "The value of the environment variable, or undefined when it is not set."),
        Bind<&ListFiles>(
            "Host.listFiles", {"folder", "pattern", "options"},
            "The sorted names in the folder (files and folders) that match the glob pattern "
            "(default \"*\"; names that start with a dot only when the pattern does). {a,b} "
            "gives alternatives; \"**\" or { recursive: true } looks into sub-folders and "
            "answers paths relative to the folder; { ignoreCase: true } matches without case."),
        Bind<&Exists>("Host.exists", {"path"}, "Whether a file or folder exists at the path."),
        Bind<&IsFolder>("Host.isFolder", {"path"}, "Whether the path is a folder."),
        Bind<&ReadText>("Host.readText", {"path"}, "The contents of a UTF-8 text file."),
        Bind<&WriteText>("Host.writeText", {"path", "text"},
                         "Writes the text as UTF-8 to the file, replacing it whole or not at all."),
    };
}

}  // namespace TavoShell
