/*
 * Checks the script calls that choose the save encoding and the size of the history: good values
 * must reach the core, and wrong ones must throw and leave it untouched. Calls run as script text
 * in an engine, and a helper turns the outcome into a string. The fake core records what arrived
 * in optional fields, so "never set" can be told from zero or binary.
 */
#include <string>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "bridge/ShellFunctionTable.h"
#include "bridge/ShellFunctions.h"

namespace TavoShellTest {
namespace {

using TavoHost::FileEncoding;

class DocumentSettingsTest : public ::testing::Test {
  protected:
    DocumentSettingsTest() {
        TavoShell::DefineShellFunctions(engine.Context(), TavoShell::ShellFunctionTable(),
                                        services);
    }

    std::wstring ErrorOf(const std::wstring& call) {
        // Evaluation yields the value of the last statement run, either 'no error' or the error as
        // text. String(e) begins with the error's type, so the expected messages check that as
        // well.
        return Eval(engine, L"try { " + call + L"; 'no error' } catch (e) { String(e) }");
    }

    FakeCoreAccess core;
    const TavoShell::ShellServices services{&core, "/the/program/folder", {}};
    TavoShell::DuktapeEngine engine;
};

TEST_F(DocumentSettingsTest, SaveOptionsChooseTheFormAndALeftOutOneIsBinary) {
    // The rows share one core and their order matters: the empty object comes right after a row
    // that set text, so it passes only if a left-out option goes back to binary instead of keeping
    // the last choice.
    const std::pair<const wchar_t*, FileEncoding> cases[] = {
        {L"Host.setSaveOptions({ text: true })", FileEncoding::Text},
        {L"Host.setSaveOptions({ text: false })", FileEncoding::Binary},
        {L"Host.setSaveOptions({ text: true })", FileEncoding::Text},
        {L"Host.setSaveOptions({})", FileEncoding::Binary},
    };
    for (const auto& [call, encoding] : cases) {
        EXPECT_EQ(ErrorOf(call), L"no error") << call;
        EXPECT_EQ(core.saveEncoding, encoding) << call;
    }
}

TEST_F(DocumentSettingsTest, HistoryBudgetReachesTheCoreInBytes) {
    EXPECT_EQ(ErrorOf(L"Host.setHistoryBudget(64 * 1024 * 1024)"), L"no error");
    EXPECT_EQ(core.historyBudget, std::size_t(64) << 20);
    // Zero is a valid budget and is passed on, not taken as a missing value.
    EXPECT_EQ(ErrorOf(L"Host.setHistoryBudget(0)"), L"no error");
    EXPECT_EQ(core.historyBudget, 0u);
}

TEST_F(DocumentSettingsTest, WrongCallsThrowAndSetNothing) {
    // A missing argument or one of the wrong type gives a TypeError; an unknown option or a number
    // outside the range gives a RangeError. Arrays are refused although they are objects in
    // JavaScript, and the string '1' is not converted. The upper bound is 2^53, up to which a
    // double holds every whole number exactly.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"Host.setSaveOptions()",
         L"TypeError: Host.setSaveOptions: argument 1 (options) is missing; it must be an object "
         L"of save options"},
        {L"Host.setSaveOptions(true)",
         L"TypeError: Host.setSaveOptions: argument 1 (options) must be an object of save "
         L"options, got boolean"},
        {L"Host.setSaveOptions([true])",
         L"TypeError: Host.setSaveOptions: argument 1 (options) must be an object of save "
         L"options, got boolean[]"},
        {L"Host.setSaveOptions({ text: 'yes' })",
         L"TypeError: Host.setSaveOptions: text must be a boolean, got string"},
        {L"Host.setSaveOptions({ txt: true })",
         L"RangeError: Host.setSaveOptions: unknown option \"txt\"; the options are: text"},
        {L"Host.setHistoryBudget(-1)",
         L"RangeError: Host.setHistoryBudget: bytes must be a whole number from 0 to "
         L"9007199254740992"},
        {L"Host.setHistoryBudget(1.5)",
         L"RangeError: Host.setHistoryBudget: bytes must be a whole number from 0 to "
         L"9007199254740992"},
        {L"Host.setHistoryBudget(Infinity)",
         L"RangeError: Host.setHistoryBudget: bytes must be a whole number from 0 to "
         L"9007199254740992"},
        {L"Host.setHistoryBudget('1')",
         L"TypeError: Host.setHistoryBudget: argument 1 (bytes) must be a number, got string"},
    };
    for (const auto& [call, message] : cases) {
        EXPECT_EQ(ErrorOf(call), message) << call;
    }
    // Checked once after the loop, since a value set by any row would still be there.
    EXPECT_FALSE(core.saveEncoding.has_value());
    EXPECT_FALSE(core.historyBudget.has_value());
}

}  // namespace
}  // namespace TavoShellTest
