/*
 * Hands the keyword to the session manager, which fills a list of matches, and joins that list
 * into one text. The manager is asked directly, so no active session is needed.
 */
#include "FindExtensions.h"

#include <vector>

#include "CommandDeclaration.h"
#include "TavoCore/SessionMgr.h"

namespace Tavo::AppScriptCommands {

FindExtensions::FindExtensions() {
    RegisterCommandInfo("FindExtensions",
                        L"Finds all registered ECMA Script commands matching a given substring.");
    DeclareInputProperty<&FindExtensions::keyword_>(this, "keyword", L"The string to search for.");
    DeclareReturnProperty<&FindExtensions::returnValue_>(
        this, L"A newline-separated list of the matching APIs.");
    DeclareArguments(this, {"keyword"});
}

FindExtensions::~FindExtensions() = default;

void FindExtensions::RunImpl() {
    std::vector<std::wstring> matches;
    // The loop below only appends, so without this a second run would repeat the first run's
    // matches.
    returnValue_.clear();
    if (!TavoCore::SessionMgr::Instance().FindExtensions(keyword_, matches)) {
        returnValue_ = L"Error: no extension matches keyword ";
    }
    // Whatever the core delivered is listed, even after a "no match" answer.
    for (const std::wstring& match : matches) {
        returnValue_ += match;
        // Every entry ends its own line, the last one too: two matches give two newlines.
        returnValue_ += L"\n";
    }
}

}  // namespace Tavo::AppScriptCommands
