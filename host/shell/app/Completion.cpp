/*
 * Finds the names to offer for a word typed at the prompt. FindExtensionsText runs the module's
 * search command and returns its raw text; CompletionCandidates takes such text together with the
 * command names and keeps the names that start with the word.
 */
#include "app/Completion.h"

#include <algorithm>
#include <memory>
#include <set>

#include "TextEncoding.h"
#include "ZELCommands/StrongTypes.h"
#include "ZELCommandsHost/CommandAccess.h"
#include "ZELCommandsHost/ModuleAccess.h"
#include "bridge/NativeErrors.h"

namespace TavoShell {
namespace {

// FindExtensions puts this before its lines when nothing matched.
constexpr const wchar_t kNoMatchPrefix[] = L"Error: no extension matches keyword ";

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A reported line may carry a call form or a description after the name.
std::wstring NameOfLine(const std::wstring& line) {
    const std::size_t end = line.find_first_of(L"( \t:");
    return line.substr(0, end);
}

}  // namespace

std::vector<std::string> CompletionCandidates(const std::string& word,
                                              const std::vector<std::string>& commandNames,
                                              const std::wstring& foundExtensions) {
    // The set does the sorting, by the bytes of the names, and drops a name that both sources
    // report.
    std::set<std::string> names;
    for (const std::string& name : commandNames) {
        if (StartsWith(name, word)) {
            names.insert(name);
        }
    }
    std::wstring text = foundExtensions;
    const std::wstring noMatch = kNoMatchPrefix;
    // Only the prefix is cut off; what follows it is still read line by line and tested against
    // `word`.
    if (text.compare(0, noMatch.size(), noMatch) == 0) {
        text.erase(0, noMatch.size());
    }
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) {
            end = text.size();
        }
        // "App.open(file)" gives "App.open"; a line that starts with a space gives an empty name
        // and is skipped. The conversion comes first because the comparison with `word` is made on
        // narrow strings.
        const std::string name = TavoCore::Utf16ToUtf8(NameOfLine(text.substr(start, end - start)));
        if (!name.empty() && StartsWith(name, word)) {
            names.insert(name);
        }
        // After a last line without a newline this is text.size() + 1, which ends the loop.
        start = end + 1;
    }
    return std::vector<std::string>(names.begin(), names.end());
}

std::wstring FindExtensionsText(const ZELCommandsNamespace::ZELStrongModule& module,
                                const std::wstring& keyword) {
    const ZELCommandsNamespace::RegisteredCommand* find = FindCommand(module, "FindExtensions");
    // The keyword goes into the command's one argument, so a command with none or several is not
    // run.
    if (find == nullptr || find->arguments.size() != 1) {
        return std::wstring();
    }
    try {
        const std::shared_ptr<ZELCommandsNamespace::CommandBase> command = find->factory();
        const ZELCommandsNamespace::PropertyBase* property =
            FindProperty(command->GetReflectionInfo(), find->arguments[0]);
        if (property == nullptr ||
            !ZELCommandsNamespace::PropertyBase::GetImplsPtr(*property)->SetFrom(
                ZELCommandsNamespace::WStringType::CreateWeakValue(keyword))) {
            return std::wstring();
        }
        RunCommand(*command);
        std::wstring result;
        ZELCommandsNamespace::WStringType::Extract(command->GetWeakReturnValue(), result);
        return result;
    } catch (...) {
        // Completion is a convenience; a failing search completes nothing.
        // Translating the error also disposes of a framework error object.
        TranslateCurrentException();
        return std::wstring();
    }
}

}  // namespace TavoShell
