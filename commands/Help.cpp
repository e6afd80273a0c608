/*
 * Looks up the help text registered for a name and returns it unchanged. When the lookup comes
 * back empty, the command still ends normally with an empty result, and a logged warning carries a
 * hint chosen by whether the name contains a dot.
 */
#include "Help.h"

#include "CommandDeclaration.h"
#include "ShownName.h"
#include "ZELCommands/ZELStrongModule.h"

namespace Tavo::AppScriptCommands {

Help::Help() {
    RegisterCommandInfo("Help",
                        L"Finds registered help for input commands matching a given substring.");
    DeclareInputProperty<&Help::extension_>(this, "extension", L"The string to search for");
    DeclareReturnProperty<&Help::returnValue_>(this,
                                               L"The registered help for the given extension");
    DeclareArguments(this, {"extension"});
}

Help::~Help() = default;

void Help::RunImpl() {
    returnValue_ = ZELCommandsNamespace::ZELStrongModule::FindExtensionHelpString(extension_);
    if (!returnValue_.empty()) {
        return;
    }
    // A dotted name already carries its namespace, so the likelier slip is the spelling.
    const bool hasNamespace = extension_.find(L'.') != std::wstring::npos;
    // "undo" has no dot and gets the namespace question; "App.undoo" has one and gets the spelling
    // question.
    const wchar_t* hint = hasNamespace ? L"Is the spelling correct?"
                                       : L"Did you forget to include the namespace in the name?";
    LogWarningMessage(L"\"" + ShownName(extension_) + L"\" not found: " + hint, 0);
}

}  // namespace Tavo::AppScriptCommands
