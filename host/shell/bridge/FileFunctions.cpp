#include "bridge/FileFunctions.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "FileSystemPath.h"
#include "TextEncoding.h"
#include "bridge/PushTextArray.h"
#include "bridge/ReadTextFile.h"
#include "engine/EngineStrings.h"

namespace TavoShell {
namespace {

namespace fs = std::filesystem;

std::runtime_error Failure(const Arguments& arguments, const std::string& text) {
    return std::runtime_error(arguments.CallName() + ": " + text);
}

// The path argument at `index`; a name that names no file is the call's error.
fs::path RequiredPath(const Arguments& arguments, duk_idx_t index) {
    const auto name = arguments.Required<std::wstring>(index);
    fs::path path;
    std::wstring error;
    if (!TavoCore::ToFileSystemPath(name, path, error)) {
        throw Failure(arguments, TavoCore::Utf16ToUtf8(error));
    }
    return path;
}

// Pushes what `question` says of the path argument: false for a name that
// names no file, or a path that cannot be looked at.
duk_ret_t AnswerAboutPath(const Arguments& arguments,
                          bool (*question)(const fs::path& path, std::error_code& error)) {
    fs::path path;
    std::wstring ignored;
    std::error_code error;
    const bool valid =
        TavoCore::ToFileSystemPath(arguments.Required<std::wstring>(0), path, ignored);
    duk_push_boolean(arguments.Context(), valid && question(path, error) && !error);
    return 1;
}

std::string Quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

}  // namespace

duk_ret_t ListFiles(const Arguments& arguments) {
    const fs::path folder = RequiredPath(arguments, 0);
    const std::string pattern = TavoCore::Utf16ToUtf8(arguments.Optional<std::wstring>(1, L"*"));
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) {
        throw Failure(arguments, "cannot list " + Quoted(folder) + ": " + error.message());
    }
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : entries) {
        std::string name = entry.path().filename().string();
        if (fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) == 0) {
            names.push_back(std::move(name));
        }
    }
    std::sort(names.begin(), names.end());
    std::vector<std::wstring> wide;
    for (const std::string& name : names) {
        wide.push_back(TavoCore::Utf8ToUtf16(name));
    }
    PushTextArray(arguments.Context(), wide);
    return 1;
}

duk_ret_t Exists(const Arguments& arguments) {
    return AnswerAboutPath(arguments, [](const fs::path& path, std::error_code& error) {
        return fs::exists(path, error);
    });
}

duk_ret_t IsFolder(const Arguments& arguments) {
    return AnswerAboutPath(arguments, [](const fs::path& path, std::error_code& error) {
        return fs::is_directory(path, error);
    });
}

duk_ret_t ReadText(const Arguments& arguments) {
    const fs::path path = RequiredPath(arguments, 0);
    std::string text;
    std::string error;
    if (!ReadTextFile(path, text, error)) {
        throw Failure(arguments, "cannot read " + Quoted(path) + ": " + error);
    }
    PushWide(arguments.Context(), TavoCore::Utf8ToUtf16(text));
    return 1;
}

duk_ret_t WriteText(const Arguments& arguments) {
    const auto path = arguments.Required<std::wstring>(0);
    const auto text = arguments.Required<std::wstring>(1);
    std::wstring error;
    if (!arguments.Core().WriteTextFile(path, TavoCore::Utf16ToUtf8(text), error)) {
        throw Failure(arguments, TavoCore::Utf16ToUtf8(error));
    }
    return 0;
}

duk_ret_t GetEnvironment(const Arguments& arguments) {
    const std::string name = TavoCore::Utf16ToUtf8(arguments.Required<std::wstring>(0));
    // A NUL would cut the name short and ask about another variable.
    const char* value = name.find('\0') == std::string::npos ? std::getenv(name.c_str()) : nullptr;
    if (value == nullptr) {
        return 0;  // undefined
    }
    PushWide(arguments.Context(), TavoCore::Utf8ToUtf16(value));
    return 1;
}

}  // namespace TavoShell
