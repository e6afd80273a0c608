/*
 * Keeps one help text per dotted function name and mirrors it into the process-wide help registry.
 * Extensions and script commands both end in Put, which writes the local map and the global
 * registry together, so the map's keys tell the destructor what to withdraw. Extensions also leave
 * a full record, found by name through an index into a vector that only grows, so stored positions
 * stay valid.
 */
#include "ExtensionRegistry.h"

#include "ZELCommands/ZELStrongModule.h"
#include "ZELCommandsHost/ModuleAccess.h"

namespace TavoHost {
namespace {

using ZELCommandsNamespace::ZELStrongModule;

bool IsBlankOrControl(wchar_t c) {
    switch (c) {
        case 0x00A0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
        case 0xFEFF:
            return true;
        default:
            return c <= 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x2000 && c <= 0x200B);
    }
}

bool CanNameFunction(const std::wstring& part) {
    if (part.empty()) {
        return false;
    }
    for (wchar_t c : part) {
        // Refusing a '.' keeps joined names unambiguous: the single part "a.b" would otherwise
        // share a key with the two parts "a" and "b".
        if (c == L'.' || IsBlankOrControl(c)) {
            return false;
        }
    }
    return true;
}

std::wstring Join(const std::vector<std::wstring>& parts, const wchar_t* separator) {
    std::wstring joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        joined += (i == 0 ? L"" : separator) + parts[i];
    }
    return joined;
}

}  // namespace

ExtensionRegistry::~ExtensionRegistry() {
    // The help registry has no removal; an empty text reads as "no help".
    for (const auto& entry : helpByName_) {
        ZELCommandsNamespace::SetExtensionHelpString(entry.first, std::wstring());
    }
}

bool ExtensionRegistry::AddExtension(const std::vector<std::wstring>& nameParts,
                                     const std::vector<std::wstring>& arguments,
                                     const std::wstring& description) {
    if (nameParts.empty()) {
        return false;
    }
    // Every part is checked before anything is stored, so a refusal leaves earlier entries as they
    // were.
    for (const std::wstring& part : nameParts) {
        if (!CanNameFunction(part)) {
            return false;
        }
    }
    const std::wstring dottedName = Join(nameParts, L".");
    Extension record{nameParts, arguments, description};
    // The size is read before the push, so a new name gets the slot its record is about to fill:
    // with two records stored, the index is 2. For a known name emplace changes nothing and
    // position leads to the old slot.
    const auto [position, added] = extensionIndex_.emplace(dottedName, extensions_.size());
    if (added) {
        extensions_.push_back(std::move(record));
    } else {
        extensions_[position->second] = std::move(record);
    }
    Put(dottedName, HelpText(dottedName + L"(" + Join(arguments, L", ") + L")", description));
    return true;
}

void ExtensionRegistry::AddScriptCommand(const std::wstring& dottedName,
                                         const std::wstring& callForm,
                                         const std::wstring& description) {
    // Only the help text is kept, so a script command does not appear in Extensions().
    Put(dottedName, HelpText(callForm, description));
}

bool ExtensionRegistry::Find(const std::wstring& keyword,
                             std::vector<std::wstring>& matches) const {
    // Tracks this call's matches only; names the caller already had in the list do not count.
    bool found = false;
    for (const auto& entry : helpByName_) {
        if (entry.first.find(keyword) != std::wstring::npos) {
            matches.push_back(entry.first);
            found = true;
        }
    }
    return found;
}

std::wstring ExtensionRegistry::HelpText(const std::wstring& callForm,
                                         const std::wstring& description) {
    return description.empty() ? callForm : callForm + L"\n" + description;
}

void ExtensionRegistry::Put(const std::wstring& dottedName, const std::wstring& helpText) {
    helpByName_[dottedName] = helpText;
    ZELCommandsNamespace::SetExtensionHelpString(dottedName, helpText);
}

}  // namespace TavoHost
