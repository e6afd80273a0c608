/*
 * Checks that completion merges the shell's commands with names picked out of an extension
 * search's text, giving a sorted list of those that start with the typed word.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Completion.h"

namespace TavoShellTest {
namespace {

using Names = std::vector<std::string>;

TEST(Completion, OffersCommandsAndFoundExtensionsThatStartWithTheWord) {
    const Names commands = {"App.open", "App.import", "App.exit", "App.engineVersion"};
    struct Case {
        const char* word;
        const wchar_t* found;
        Names expected;
    };
    // "App.exit(): Exits." is cut down to "App.exit", which is offered once although it is a
    // command too. An error line can also supply a name: the fifth row's ends in one that fits
    // "Do", the fourth's has none.
    const Case cases[] = {
        {"App.", L"", {"App.engineVersion", "App.exit", "App.import", "App.open"}},
        {"App.e", L"App.exit(): Exits.\nApp.engineVersion\n", {"App.engineVersion", "App.exit"}},
        {"Docs.getG",
         L"Docs.getGreenColor()\nDocs.getGoldColor\nDocs.setColorScheme(string iStyle)\n",
         {"Docs.getGoldColor", "Docs.getGreenColor"}},
        {"Docs.x", L"Error: no extension matches keyword ", {}},
        {"Do",
         L"Error: no extension matches keyword Docs.setColorScheme\n",
         {"Docs.setColorScheme"}},
        {"", L"", {"App.engineVersion", "App.exit", "App.import", "App.open"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TavoShell::CompletionCandidates(c.word, commands, c.found), c.expected) << c.word;
    }
}

}  // namespace
}  // namespace TavoShellTest
