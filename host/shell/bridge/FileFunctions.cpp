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
#include "bridge/ReadTextFile.h"
#include "bridge/ReplaceFileSafely.h"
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

// For the questions that answer false for a name that names no file.
bool PathIfValid(const Arguments& arguments, fs::path& path) {
    std::wstring ignored;
    return TavoCore::ToFileSystemPath(arguments.Required<std::wstring>(0), path, ignored);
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
    duk_context* context = arguments.Context();
    const duk_idx_t array = duk_push_array(context);
    for (std::size_t i = 0; i < names.size(); ++i) {
        PushWide(context, TavoCore::Utf8ToUtf16(names[i]));
        duk_put_prop_index(context, array, static_cast<duk_uarridx_t>(i));
    }
    return 1;
}

duk_ret_t Exists(const Arguments& arguments) {
    fs::path path;
    std::error_code ignored;
    duk_push_boolean(arguments.Context(),
                     PathIfValid(arguments, path) && fs::exists(path, ignored));
    return 1;
}

duk_ret_t IsFolder(const Arguments& arguments) {
    fs::path path;
    std::error_code ignored;
    duk_push_boolean(arguments.Context(),
                     PathIfValid(arguments, path) && fs::is_directory(path, ignored));
    return 1;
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
    const fs::path path = RequiredPath(arguments, 0);
    const auto text = arguments.Required<std::wstring>(1);
    try {
        ReplaceFileSafely(path, TavoCore::Utf16ToUtf8(text));
    } catch (const std::runtime_error& error) {
        throw Failure(arguments, error.what());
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
