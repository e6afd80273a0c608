/*
 * Holds the expected declarations of the eight commands that work on the document and compares
 * each command with its row. A row gives the factory, the command name, its description, the input
 * properties, the result and a closing list of input names. The result is nullopt for the open,
 * import, save and clear commands, which declare none. Only enable is marked Optional, which is
 * also what makes RegisterCommand add an options constructor for its command.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeclarationChecks.h"

#include "AppImportLumora.h"
#include "AppOpenLumora.h"
#include "AppSaveLumora.h"
#include "ClearDocument.h"
#include "EnableUpdateOnContentModified.h"
#include "GetContentType.h"
#include "Redo.h"
#include "Undo.h"

namespace {

using namespace Tavo::AppScriptCommands;
using ZELCommandsNamespace::CommandBase;

using TavoTest::Declaration;
using TavoTest::Make;
using TavoTest::PropertyTexts;

// Script users see and call these texts, so each is checked letter for letter.
const Declaration kDeclarations[] = {
    {Make<AppOpenLumora>,
     "Open",
     L"Opens the specified file in Lumora.",
     {{"filename", L"The name of the file to open.", "string"}},
     std::nullopt,
     {"filename"}},
    {Make<AppImportLumora>,
     "Import",
     L"Imports the specified file into the existing document.",
     {{"filename", L"The name of the file to import.", "string"}},
     std::nullopt,
     {"filename"}},
    {Make<AppSaveLumora>,
     "Save",
     L"Saves the current document to the specified filename.",
     {{"filename", L"The filename to save to", "string"}},
     std::nullopt,
     {"filename"}},
    {Make<ClearDocument>,
     "clearDocument",
     L"Clears the contents of the current document and creates a new document.",
     {},
     std::nullopt,
     {}},
    {Make<Undo>,
     "Undo",
     L"Undoes the last modeling operation.",
     {},
     PropertyTexts{"returnValue", L"A success message.", "boolean"},
     {}},
    {Make<Redo>,
     "Redo",
     L"Redoes the last modeling operation.",
     {},
     PropertyTexts{"returnValue", L"A success message.", "boolean"},
     {}},
    {Make<EnableUpdateOnContentModified>,
     "EnableUpdateOnContentModified",
     L"Enables/disables updating the 3D view when the content in the document is modified.",
     {{"enable", L"Enables/disables switch. Default value is true.", "boolean",
       CommandBase::Optional}},
     PropertyTexts{"returnValue", L"Boolean true/false", "boolean"},
     {"enable"}},
    {Make<GetContentType>,
     "GetContentType",
     L"Returns the names of all the contents in the currently active Document.",
     {},
     PropertyTexts{"returnValue", L"The content types in the currently active Document.", "string"},
     {}},
};

// The loop sees only what the table lists, so a new command is not covered until it gets a row.
// Names must be entered with the capitals they are declared with: clearDocument starts small, Undo
// does not.
TEST(DocumentCommandDeclarationTest, EachCommandDeclaresExactlyItsTexts) {
    for (const Declaration& expected : kDeclarations) {
        TavoTest::ExpectDeclaration(expected);
    }
}

}  // namespace
