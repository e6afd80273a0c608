/*
 * Holds the expected declarations of ten commands that deal with extensions, help, scripts,
 * plug-ins, hotkeys and pick rays. The first test compares the texts and types of each command
 * with its row. The second uses the same rows to see what the result holds before the command has
 * run, choosing the check by the declared result type. Unlike the document commands, all of these
 * declare a result, and the second test depends on that.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DeclarationChecks.h"

#include "AddExtension.h"
#include "EngineVersion.h"
#include "FindExtensions.h"
#include "GetPickRayEvent.h"
#include "Help.h"
#include "ListPlugins.h"
#include "LoadPlugin.h"
#include "LoadScript.h"
#include "SetHotkey.h"
#include "UnsetHotkey.h"

namespace {

using namespace Tavo::AppScriptCommands;

using TavoTest::Declaration;
using TavoTest::Make;
using TavoTest::PropertyTexts;

// Every text here is shown to script users or used by them to call the
// command, so each one is checked letter for letter.
const Declaration kDeclarations[] = {
    {Make<AddExtension>,
     "AddExtension",
     L"Adds a Script command to autocomplete.",
     {{"name", L"The name of the function, split on the '.' character.", "string[]"},
      {"arguments", L"A list of named arguments to the function.", "string[]"},
      {"description", L"The function description.", "string"}},
     PropertyTexts{"returnValue", L"A string specifying whether the function was added or not.",
                   "string"},
     {"name", "arguments", "description"}},
    {Make<FindExtensions>,
     "FindExtensions",
     L"Finds all registered ECMA Script commands matching a given substring.",
     {{"keyword", L"The string to search for.", "string"}},
     PropertyTexts{"returnValue", L"A newline-separated list of the matching APIs.", "string"},
     {"keyword"}},
    {Make<Help>,
     "Help",
     L"Finds registered help for input commands matching a given substring.",
     {{"extension", L"The string to search for", "string"}},
     PropertyTexts{"returnValue", L"The registered help for the given extension", "string"},
     {"extension"}},
    {Make<LoadScript>,
     "LoadScript",
     L"Loads the specified script file.",
     {{"filename", L"The filename of the script.", "string"}},
     PropertyTexts{"returnValue", L"A success message.", "string"},
     {"filename"}},
    {Make<EngineVersion>,
     "engineVersion",
     L"Prints information about the scripting engine.",
     {},
     PropertyTexts{"returnValue", L"The engine information returned from the engine.", "string"},
     {}},
    {Make<ListPlugins>,
     "ListPlugins",
     L"Returns information about plug-ins that have been loaded.",
     {},
     PropertyTexts{"returnValue", L"List of plug-ins.", "string"},
     {}},
    {Make<LoadPlugin>,
     "LoadPlugin",
     L"Loads a plug-in for the application.",
     {{"filename", L"The filename of the plug-in to load.", "string"}},
     PropertyTexts{"returnValue", L"A success message.", "string"},
     {"filename"}},
    {Make<SetHotkey>,
     "SetHotkey",
     L"Sets a new hotkey combination to the specified script function.",
     {{"hotkey", L"The key combination to set.", "string"},
      {"function", L"The function to bind to.", "string"}},
     PropertyTexts{"returnValue", L"Success or failure.", "boolean"},
     {"hotkey", "function"}},
    {Make<UnsetHotkey>,
     "UnsetHotkey",
     L"Sets a new hotkey combination to the specified script function.",
     {{"hotkey", L"The key combination to remove", "string"}},
     PropertyTexts{"returnValue", L"success or failure.", "boolean"},
     {"hotkey"}},
    {Make<GetPickRayEvent>,
     "GetPickRayEvent",
     L"Captures and returns a ray fire event's information.",
     {},
     PropertyTexts{"returnValue", L"The returned ray.", "number[]"},
     {}},
};

// Rows are compared exactly as declared, so wording that two commands share, as SetHotkey and
// UnsetHotkey do in their descriptions, has to be changed in each row separately.
TEST(EnvironmentCommandDeclarationTest, EachCommandDeclaresExactlyItsTexts) {
    for (const Declaration& expected : kDeclarations) {
        TavoTest::ExpectDeclaration(expected);
    }
}

// A caller that reads the result of a command that never ran gets false, an empty string or an
// empty array, according to the declared type.
TEST(EnvironmentCommandDeclarationTest, ResultsStartEmptyOrFalse) {
    for (const Declaration& expected : kDeclarations) {
        SCOPED_TRACE(expected.name);
        // The result is taken by value, because the command made here is a temporary that is gone
        // at the end of this statement.
        const auto result = *expected.make()->GetWeakReturnValue();
        // The result is read without a test for nullopt, so a command that declares none cannot
        // join this table unless this loop is changed.
        if (expected.result->type == "boolean") {
            EXPECT_FALSE(result.AsBoolean());
        } else if (expected.result->type == "string") {
            EXPECT_EQ(result.AsString(), L"");
        } else {
            // Only number[], the type of GetPickRayEvent, gets here now. A row with another type,
            // such as a single number, would also be read as an array and would need a branch of
            // its own.
            EXPECT_TRUE(result.AsArray().empty());
        }
    }
}

}  // namespace
