#include "FilePath.h"

#include "TextEncoding.h"

namespace TavoHost {

namespace {

// The first `units` UTF-16 units of `text`, one less where that would split
// a surrogate pair.
std::wstring Head(const std::wstring& text, std::size_t units) {
    std::size_t cut = units;
    const wchar_t last = text[cut - 1];
    if (last >= 0xD800 && last <= 0xDBFF) {
        --cut;
    }
    return text.substr(0, cut);
}

}  // namespace

Expected<std::filesystem::path> FileSystemPath(const std::string& name) {
    std::filesystem::path path;
    std::wstring error;
    if (!ToFileSystemPath(TavoCore::Utf8ToUtf16(name), path, error)) {
        return Failure{TavoCore::Utf16ToUtf8(error)};
    }
    return path;
}

std::wstring Shortened(const std::wstring& message) {
    constexpr std::size_t kShownUnits = 2000;
    return message.size() <= kShownUnits ? message : Head(message, kShownUnits) + L"...";
}

std::wstring Quoted(const std::wstring& name) {
    // A name can be as long as a script string; an error text that repeats a
    // huge one helps nobody, so it shows the start of it.
    constexpr std::size_t kShownUnits = 1000;
    if (name.size() <= kShownUnits) {
        return L"\"" + name + L"\"";
    }
    return L"\"" + Head(name, kShownUnits) + L"...\" (" + std::to_wstring(name.size()) +
           L" characters)";
}

std::string Quoted(const std::string& name) {
    return TavoCore::Utf16ToUtf8(Quoted(TavoCore::Utf8ToUtf16(name)));
}

std::string Shortened(const std::string& message) {
    return TavoCore::Utf16ToUtf8(Shortened(TavoCore::Utf8ToUtf16(message)));
}

std::string Utf8Text(const std::string& bytes) {
    return TavoCore::Utf16ToUtf8(TavoCore::Utf8ToUtf16(bytes));
}

std::string PathText(const std::filesystem::path& path) {
    return Utf8Text(path.string());
}

}  // namespace TavoHost
