/*
 * Checks how extension records and script commands are registered with a core, searched by name
 * and published as help. The fixture's Add and Find go through the session manager of its core,
 * and a record's parts are joined with dots to form the name that is searched. Help is read
 * through a static lookup that is handed no core, so one test also checks that the entries
 * disappear together with the core that made them.
 */
#include "CoreTestSupport.h"
#include "TextEncoding.h"
#include "ZELCommands/ZELStrongModule.h"

namespace TavoCoreTest {
namespace {

using ZELCommandsNamespace::ZELStrongModule;
using Names = std::vector<std::wstring>;

class ExtensionTest : public CoreTest {
  protected:
    bool Add(Names parts, Names arguments = {}, const std::wstring& description = L"") {
        return core.GetSessionMgr().AddExtensionInfo(std::move(parts), std::move(arguments),
                                                     description);
    }
    // A wrong answer is recorded as a failure, but the matches are still returned for the caller
    // to compare.
    Names Find(const std::wstring& keyword, bool expectFound = true) {
        Names matches;
        EXPECT_EQ(core.GetSessionMgr().FindExtensions(keyword, matches), expectFound)
            << TavoCore::Utf16ToUtf8(keyword);
        return matches;
    }
};

TEST_F(ExtensionTest, RefusesRecordsThatCannotNameAFunction) {
    // Refused are a record without parts and parts that are empty or hold a dot, white space or a
    // null. White space includes the no-break space U+00A0 and the ideographic space U+3000. The
    // last entry gives its length, 3 + 1 + 3 = 7, because the literal would otherwise end at the
    // null and leave the plain name "get".
    const Names refused[] = {
        {},
        {L""},
        {L"Docs", L""},
        {L"Docs.getRed"},
        {L"Docs", L"get Red"},
        {L"Docs", L"get\tRed"},
        {L"Docs", std::wstring(L"get") + wchar_t(0x00A0) + L"Red"},
        {L"Docs", std::wstring(L"get") + wchar_t(0x3000) + L"Red"},
        {L"Docs", std::wstring(L"get\0Red", 7)},
    };
    for (const Names& parts : refused) {
        EXPECT_FALSE(Add(parts)) << parts.size();
    }
    // An empty keyword matches every record, so finding nothing shows that no refused record was
    // stored.
    Find(L"", /*expectFound=*/false);
}

TEST_F(ExtensionTest, FindsBySubstringOfTheDottedNameInCodeUnitOrder) {
    EXPECT_TRUE(Add({L"Docs", L"getRedColor"}));
    EXPECT_TRUE(Add({L"Docs", L"getGreenColor"}));
    EXPECT_TRUE(Add({L"Tools", L"sub", L"measure"}));
    core.AddScriptCommand(L"App.open", L"App.open(filename: string)", L"Opens a file.");

    // The red name was registered first, yet the green one leads because G sorts before R.
    EXPECT_EQ(Find(L"Color"), (Names{L"Docs.getGreenColor", L"Docs.getRedColor"}));
    // The dot is part of the searched text, so a keyword may span two parts, here the end of Docs
    // and the start of get.
    EXPECT_EQ(Find(L"s.g"), (Names{L"Docs.getGreenColor", L"Docs.getRedColor"}));
    EXPECT_EQ(Find(L"sub.me"), Names{L"Tools.sub.measure"});
    EXPECT_EQ(Find(L"open"), Names{L"App.open"});
    EXPECT_EQ(Find(L""), (Names{L"App.open", L"Docs.getGreenColor", L"Docs.getRedColor",
                                L"Tools.sub.measure"}));
    EXPECT_TRUE(Find(L"color", /*expectFound=*/false).empty());  // case matters
}

TEST_F(ExtensionTest, AppendsToTheMatchesItIsGiven) {
    Add({L"Docs", L"getRedColor"});
    Names matches{L"earlier"};
    EXPECT_TRUE(core.GetSessionMgr().FindExtensions(L"Red", matches));
    // The entry already there stays in front, although D sorts before e: only the new matches are
    // put in order.
    EXPECT_EQ(matches, (Names{L"earlier", L"Docs.getRedColor"}));
    // The answer tells whether this call found something, not whether the vector holds anything.
    EXPECT_FALSE(core.GetSessionMgr().FindExtensions(L"Blue", matches));
    EXPECT_EQ(matches.size(), 2u);
}

TEST_F(ExtensionTest, PublishesACallFormAndDescriptionAsHelp) {
    Add({L"Docs", L"setColor"}, {L"red", L"green", L"blue"}, L"Sets the colour.");
    Add({L"Docs", L"reset"}, {}, L"");
    core.AddScriptCommand(L"App.save", L"App.save(filename: string)", L"Saves the document.");

    EXPECT_EQ(ZELStrongModule::FindExtensionHelpString(L"Docs.setColor"),
              L"Docs.setColor(red, green, blue)\nSets the colour.");
    // Without arguments the parentheses remain, and without a description there is no trailing
    // line break.
    EXPECT_EQ(ZELStrongModule::FindExtensionHelpString(L"Docs.reset"), L"Docs.reset()");
    // A script command brings its call form ready made, and it is shown as given.
    EXPECT_EQ(ZELStrongModule::FindExtensionHelpString(L"App.save"),
              L"App.save(filename: string)\nSaves the document.");
}

TEST_F(ExtensionTest, RegisteringANameAgainReplacesIt) {
    Add({L"Docs", L"getRedColor"}, {}, L"Old.");
    Add({L"Docs", L"getRedColor"}, {L"alpha"}, L"New.");
    // One match, not two: the second registration took the place of the first, arguments and
    // description included.
    EXPECT_EQ(Find(L"Red"), Names{L"Docs.getRedColor"});
    EXPECT_EQ(ZELStrongModule::FindExtensionHelpString(L"Docs.getRedColor"),
              L"Docs.getRedColor(alpha)\nNew.");
}

TEST(HeadlessCoreHelp, TheHelpOfACoreEndsWithIt) {
    {
        // The inner scope destroys the core before the last lookup. The check inside it proves
        // that the help was there to lose.
        TavoHost::HeadlessCore core;
        core.GetSessionMgr().AddExtensionInfo({L"Gone", L"soon"}, {}, L"Temporary.");
        ASSERT_FALSE(ZELStrongModule::FindExtensionHelpString(L"Gone.soon").empty());
    }
    EXPECT_EQ(ZELStrongModule::FindExtensionHelpString(L"Gone.soon"), L"");
}

}  // namespace
}  // namespace TavoCoreTest

namespace TavoCoreTest {
namespace {

TEST_F(ExtensionTest, ListsRecordsInFirstRegistrationOrderWithTheLatestRecord) {
    Add({L"Docs", L"b"}, {L"x"}, L"first b");
    Add({L"Docs", L"a"}, {}, L"a");
    Add({L"Docs", L"b"}, {L"y", L"z"}, L"second b");
    EXPECT_FALSE(Add({L"Docs", L""}));
    const auto extensions = core.GetExtensions();
    ASSERT_EQ(extensions.size(), 2u);
    // Docs.b keeps the first place from its first registration but carries the arguments and
    // description of the third call. The refused record adds no entry.
    EXPECT_EQ(extensions[0].nameParts, (Names{L"Docs", L"b"}));
    EXPECT_EQ(extensions[0].arguments, (Names{L"y", L"z"}));
    EXPECT_EQ(extensions[0].description, L"second b");
    EXPECT_EQ(extensions[1].nameParts, (Names{L"Docs", L"a"}));
}

}  // namespace
}  // namespace TavoCoreTest
