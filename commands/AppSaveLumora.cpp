/*
 * Saves the active session's document under the given file name and reports the outcome: a printed
 * message on success, an exception on failure.
 */
#include "AppSaveLumora.h"

#include <stdexcept>

#include "CommandDeclaration.h"
#include "CoreParts.h"
#include "TextConversion.h"

namespace Tavo::AppScriptCommands {

AppSaveLumora::AppSaveLumora() {
    RegisterCommandInfo("Save", L"Saves the current document to the specified filename.");
    DeclareInputProperty<&AppSaveLumora::fileName_>(this, "filename", L"The filename to save to");
    DeclareArguments(this, {"filename"});
}

AppSaveLumora::~AppSaveLumora() = default;

void AppSaveLumora::RunImpl() {
    TavoCore::ASession& session = ActiveSession("App.save");
    std::wstring error;
    // SaveFile signals failure by its result; the wide error text is narrowed because the
    // exception carries a narrow string.
    if (!session.SaveFile(fileName_, error)) {
        throw std::runtime_error("\"App.save\" has failed :\n" + NarrowToLatin1(error));
    }
    // Reached only after a successful save.
    PrintMessage(L"Saved!");
}

}  // namespace Tavo::AppScriptCommands
