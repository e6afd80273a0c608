/*
 * Reads the active session's document and returns its short content ids as one text, or the word
 * "None" when it has no content. Without an active session the lookup throws and the previous
 * result stays.
 */
#include "GetContentType.h"

#include "CommandDeclaration.h"
#include "CoreParts.h"

namespace Tavo::AppScriptCommands {

GetContentType::GetContentType() {
    RegisterCommandInfo("GetContentType",
                        L"Returns the names of all the contents in the currently active Document.");
    DeclareReturnProperty<&GetContentType::returnValue_>(
        this, L"The content types in the currently active Document.");
    DeclareArguments(this, {});
}

GetContentType::~GetContentType() = default;

void GetContentType::RunImpl() {
    TavoCore::Document& document = ActiveSession("App.getContentType").Document();
    returnValue_ = document.HasContent() ? document.GetContentIdsShort() : L"None";
}

}  // namespace Tavo::AppScriptCommands
