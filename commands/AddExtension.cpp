/*
 * Passes a script function's name parts, arguments and description to the session manager and
 * turns its yes or no into a text for the script. The constructor ties each member to a named
 * property; RunImpl reads the inputs and writes the return value.
 */
#include "AddExtension.h"

#include <stdexcept>

#include "CommandDeclaration.h"
#include "TavoCore/SessionMgr.h"

namespace Tavo::AppScriptCommands {

AddExtension::AddExtension() {
    RegisterCommandInfo("AddExtension", L"Adds a Script command to autocomplete.");
    DeclareInputProperty<&AddExtension::nameParts_>(
        this, "name", L"The name of the function, split on the '.' character.");
    DeclareInputProperty<&AddExtension::arguments_>(this, "arguments",
                                                    L"A list of named arguments to the function.");
    DeclareInputProperty<&AddExtension::description_>(this, "description",
                                                      L"The function description.");
    DeclareReturnProperty<&AddExtension::returnValue_>(
        this, L"A string specifying whether the function was added or not.");
    // These names repeat the input properties declared above and must be kept in step with them.
    DeclareArguments(this, {"name", "arguments", "description"});
}

AddExtension::~AddExtension() = default;

void AddExtension::RunImpl() {
    // Only a missing name is refused here; empty parts, arguments and
    // descriptions are the registry's to judge.
    if (nameParts_.empty()) {
        // Tests the list and not its parts: a list holding one empty string gets past this check.
        throw std::invalid_argument("App.addExtension: You must specify a function name!");
    }
    const bool added =
        TavoCore::SessionMgr::Instance().AddExtensionInfo(nameParts_, arguments_, description_);
    // A refusal by the registry is an ordinary result here, not an exception, so a script has to
    // read the text to notice it.
    returnValue_ =
        added ? L"Extension successfully registered!" : L"Error: extension not successfully added!";
}

}  // namespace Tavo::AppScriptCommands
