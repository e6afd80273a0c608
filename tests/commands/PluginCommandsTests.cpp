/*
 * Checks the command that lists plug-ins and the one that loads a plug-in file, both against a
 * recording core. The listing is compared as one whole text of two tables, one for each plug-in
 * manager, so order, tabs and line ends all count. For loading, the core's yes or no decides
 * between a result text and an error, and the journal shows which name reached the core.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CommandHarness.h"
#include "ListPlugins.h"
#include "LoadPlugin.h"
#include "RecordingCore.h"
#include "TavoCoreHost/PluginInfoAccess.h"
#include "ZELCommandsHost/CommandAccess.h"

namespace {

using namespace TavoTest;
using Tavo::AppScriptCommands::ListPlugins;
using Tavo::AppScriptCommands::LoadPlugin;
using Journal = std::vector<std::string>;

// The header line and a rule of 56 hyphens.
const std::wstring kTableHead = L"Type\tName\tDescription:\n" + std::wstring(56, L'-') + L"\n";

// Leaving out `products` gives an empty list, for which the listing writes no product lines.
std::shared_ptr<RecordingPlugin> Plugin(std::string name, std::wstring description,
                                        std::vector<std::string> products = {}) {
    return std::make_shared<RecordingPlugin>(
        TavoCore::MakePluginInfo(std::move(name), std::move(description), std::move(products)));
}

// Runs a new command and returns its result text. It takes no core, so the caller must have set
// one up with its plug-ins beforehand.
std::wstring Listing() {
    ListPlugins command;
    RunCommand(command);
    return ResultOf(command).AsString();
}

TEST(ListPluginsTest, WithoutPluginsBothTablesAreHeaderAndRule) {
    RecordingCore core;
    EXPECT_EQ(Listing(), kTableHead + kTableHead);
    // The script plug-in manager is asked first although its table stands second.
    EXPECT_EQ(core.Journal(),
              (Journal{"ScriptPluginManager::GetPlugins", "PluginManager::GetPlugins"}));
}

TEST(ListPluginsTest, WritesEachEntryAsLaidOut) {
    struct Case {
        const char* what;
        std::shared_ptr<RecordingPlugin> plugin;
        std::wstring entry;
    };
    // An entry is type, name and description parted by tabs; the product block follows only if the
    // list is not empty. A list holding one empty name is not empty, so it still gives the heading
    // and a line with a lone tab. Texts are copied without escaping, and each byte becomes one
    // wide character: E9 turns into U+00E9.
    const Case cases[] = {
        {"no products", Plugin("Mesh", L"Reads meshes"), L"Content\tMesh\tReads meshes\n"},
        {"one product", Plugin("Mesh", L"Reads meshes", {"Viewer"}),
         L"Content\tMesh\tReads meshes\n\tProducts:\n\tViewer\n"},
        {"two products", Plugin("Mesh", L"Reads meshes", {"Viewer", "Editor"}),
         L"Content\tMesh\tReads meshes\n\tProducts:\n\tViewer\n\tEditor\n"},
        {"empty texts", Plugin("", L"", {""}), L"Content\t\t\n\tProducts:\n\t\n"},
        {"tabs and newlines copied", Plugin("a\tb", L"line\none\t", {"p\nq"}),
         L"Content\ta\tb\tline\none\t\n\tProducts:\n\tp\nq\n"},
        {"bytes above 127 widened one by one", Plugin("n\xE9", L"d", {"\xFF\x80"}),
         std::wstring(L"Content\tn") + wchar_t(0xE9) + L"\td\n\tProducts:\n\t" + wchar_t(0xFF) +
             wchar_t(0x80) + L"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The same plug-in is listed by each manager in turn. The entry is identical and only
            // its place changes: after the first table head here, after the second below.
            RecordingCore core;
            core.plugins = {c.plugin};
            EXPECT_EQ(Listing(), kTableHead + c.entry + kTableHead);
        }
        {
            RecordingCore core;
            core.scriptPlugins = {c.plugin};
            EXPECT_EQ(Listing(), kTableHead + kTableHead + c.entry);
        }
    }
}

// Null entries at the start, in the middle and at the end leave no trace, not even an empty line,
// and the others keep their order.
TEST(ListPluginsTest, SkipsEmptyEntriesAndPutsThePluginManagerFirst) {
    RecordingCore core;
    core.plugins = {nullptr, Plugin("A", L"first"),  nullptr,
                    nullptr, Plugin("B", L"second"), nullptr};
    core.scriptPlugins = {nullptr, Plugin("S", L"script", {"X"}), nullptr};
    EXPECT_EQ(Listing(), kTableHead + L"Content\tA\tfirst\nContent\tB\tsecond\n" + kTableHead +
                             L"Content\tS\tscript\n\tProducts:\n\tX\n");
}

TEST(ListPluginsTest, CoreErrorsPassThroughAndLeaveTheResult) {
    RecordingCore core;
    core.FailAt("PluginManager::GetPlugins");
    ListPlugins command;
    EXPECT_THROW(RunCommand(command), std::runtime_error);
    // The result stays empty: an error leaves no half-written listing behind.
    EXPECT_EQ(ResultOf(command).AsString(), L"");
}

TEST(LoadPluginTest, ReportsTheCoresAnswer) {
    struct Case {
        std::wstring fileName;
        bool loaded;
        std::string journaled;
    };
    // An empty name goes to the core like any other, and the core's answer alone decides, even
    // when it accepts the empty name.
    const Case cases[] = {
        {L"plugins/mesh.so", true, "LoadPluginFile(plugins/mesh.so)"},
        {L"plugins/mesh.so", false, "LoadPluginFile(plugins/mesh.so)"},
        {L"", true, "LoadPluginFile()"},
        {L"", false, "LoadPluginFile()"},
    };
    for (const Case& c : cases) {
        // The journal entry is the same for both answers, so the outcome is added to tell the
        // cases apart.
        SCOPED_TRACE(c.journaled + (c.loaded ? " loads" : " fails"));
        RecordingCore core;
        core.answers.loadPluginResult = c.loaded;
        LoadPlugin command;
        SetInput(command, "filename", Str(c.fileName));
        if (c.loaded) {
            RunCommand(command);
            EXPECT_EQ(ResultOf(command).AsString(), L"Plug-in Loaded!");
        } else {
            EXPECT_EQ(RunExpectingError(command), "Plug-in could not be loaded!");
            EXPECT_EQ(ResultOf(command).AsString(), L"");
        }
        EXPECT_EQ(core.Journal(), Journal{c.journaled});
    }
}

// The core's entry takes a NUL-terminated name: cut at the NUL it would
// name another, shorter file, so the command loads nothing.
TEST(LoadPluginTest, NameWithANulInsideLoadsNothing) {
    RecordingCore core;
    // The core would accept the file, so the failure can come only from the command itself, as the
    // empty journal confirms.
    core.answers.loadPluginResult = true;
    LoadPlugin command;
    // 7 characters, the NUL and 4 more make 12. Cut at the NUL, the name would be "mesh.so".
    SetInput(command, "filename", Str(std::wstring(L"mesh.so\0.txt", 12)));
    EXPECT_EQ(RunExpectingError(command), "Plug-in could not be loaded!");
    EXPECT_EQ(ResultOf(command).AsString(), L"");
    EXPECT_EQ(core.Journal(), Journal{});
}

}  // namespace
