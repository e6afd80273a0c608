/*
 * Checks how script arrays become native strings and numbers, and how a reader refuses one. A test
 * pushes a value onto the engine's stack, a reader takes it from the top, and the outcome gives a
 * status with the count and limit involved. Getters that count their reads show whether an element
 * was touched too early. Further tests cover the limit on total text, the deadline inside long
 * loops, and the description of a value's type.
 */
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "bridge/NativeErrors.h"
#include "bridge/ScriptArrays.h"
#include "bridge/ScriptValues.h"

namespace TavoShellTest {
namespace {

using TavoShell::ReadOutcome;
using Status = ReadOutcome::Status;

// Names the reader that Read is to call, so that one table of cases can cover all three.
enum class Reader { Strings, Numbers, Triple };

// Element 0 of `counted(length)` is a getter that counts its reads, so a
// test sees whether a reader looked at an element before it refused.
const wchar_t kCountedArrays[] =
    L"var reads = 0;"
    L"function counted(length) {"
    L"  var a = [];"
    L"  Object.defineProperty(a, 0, { get: function () { reads++; return 1; } });"
    L"  a.length = length;"
    L"  return a;"
    L"}";

// The readers fill the members texts, numbers and triple, which last through a test. That lets a
// test check that a refused array left an earlier result alone.
class ScriptArraysTest : public ::testing::Test {
  protected:
    ScriptArraysTest() { Eval(engine, kCountedArrays); }
    // Some tests leave pushed values behind. This body runs before the members are destroyed, so
    // the engine is still there to clear.
    ~ScriptArraysTest() override { duk_set_top(Context(), 0); }

    duk_context* Context() const { return engine.Context(); }

    // Pushes the value of `expression`, kept on the stack for the reader.
    void Push(const std::wstring& expression) {
        // The final `undefined` makes the displayed text empty on success, so an expression that
        // throws fails here. The value also stays reachable from scripts as the global `value`.
        ASSERT_EQ(Eval(engine, L"var value = " + expression + L"; undefined"), L"");
        duk_get_global_string(Context(), "value");
    }

    ReadOutcome Read(Reader reader) {
        // Index -1 is the top of the stack, so the value to read must be the last one pushed.
        switch (reader) {
            case Reader::Strings:
                return TavoShell::ReadStringArray(Context(), -1, texts);
            case Reader::Numbers:
                return TavoShell::ReadNumberArray(Context(), -1, numbers);
            case Reader::Triple:
                break;
        }
        return TavoShell::ReadNumberTriple(Context(), -1, triple);
    }

    double Reads() { return std::stod(Eval(engine, L"reads")); }

    TavoShell::DuktapeEngine engine;
    std::vector<std::wstring> texts;
    std::vector<double> numbers;
    std::array<double, 3> triple{};
};

TEST_F(ScriptArraysTest, TypeAndLengthAreCheckedBeforeAnyElementIsRead) {
    struct Case {
        const wchar_t* value;
        Reader reader;
        Status status;
        std::size_t elements;
        std::size_t limit;
    };
    // The lengths lie one past each limit (65537, 1048577, 4) and at 4294967295, the longest array
    // a script can have. Only TooManyElements carries a count and a limit. An array too short for
    // a triple is OtherType instead.
    const Case cases[] = {
        {L"({ length: 3, 0: 'a', 1: 'b', 2: 'c' })", Reader::Strings, Status::OtherType, 0, 0},
        {L"'abc'", Reader::Strings, Status::OtherType, 0, 0},
        {L"counted(4294967295)", Reader::Strings, Status::TooManyElements, 4294967295u, 65536},
        {L"counted(65537)", Reader::Strings, Status::TooManyElements, 65537, 65536},
        {L"counted(4294967295)", Reader::Numbers, Status::TooManyElements, 4294967295u, 1048576},
        {L"counted(1048577)", Reader::Numbers, Status::TooManyElements, 1048577, 1048576},
        {L"counted(4294967295)", Reader::Triple, Status::TooManyElements, 4294967295u, 3},
        {L"counted(4)", Reader::Triple, Status::TooManyElements, 4, 3},
        {L"counted(2)", Reader::Triple, Status::OtherType, 0, 0},
    };
    for (const Case& c : cases) {
        Push(c.value);
        const ReadOutcome outcome = Read(c.reader);
        EXPECT_EQ(outcome.status, c.status) << c.value;
        EXPECT_EQ(outcome.elements, c.elements) << c.value;
        EXPECT_EQ(outcome.limit, c.limit) << c.value;
        duk_pop(Context());
    }
    // `reads` adds up over all the cases, so one early read in any of them shows here.
    EXPECT_EQ(Reads(), 0) << "an element was read before the refusal";
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(numbers.empty());
}

TEST_F(ScriptArraysTest, ElementsOfTheRightTypeAreReadAndAnyOtherOrAHoleRefusesTheArray) {
    Push(L"['a', '', '\\u00e9\\uD83D\\uDE00']");
    ASSERT_TRUE(Read(Reader::Strings));
    // The last character arrives as its two surrogate units, even where one wchar_t could hold it
    // whole.
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"a", L"", L"\u00e9\xD83D\xDE00"}));
    // `counted(1)[0]` runs the getter while the literal is built, so the array holds a plain 1.
    Push(L"[1.5, -0, NaN, counted(1)[0]]");
    ASSERT_TRUE(Read(Reader::Numbers));
    EXPECT_EQ(numbers.size(), 4u);
    EXPECT_EQ(numbers[3], 1);
    Push(L"counted(3)");
    // Changes the array already on the stack, since `value` is the same object. Element 0 still
    // comes from the getter, which gives the 1 in the expected triple.
    Eval(engine, L"value[1] = 2; value[2] = 3;");
    ASSERT_TRUE(Read(Reader::Triple));
    EXPECT_EQ(triple, (std::array<double, 3>{1, 2, 3}));

    texts = {L"kept"};
    // The last array has exactly 65536 elements and so passes the length check, but it is all
    // holes and is refused for its elements.
    const wchar_t* refused[] = {L"['a', , 'b']", L"['a', 1]", L"[null]", L"[['a']]",
                                L"(function () { var a = []; a.length = 65536; return a; })()"};
    for (const wchar_t* value : refused) {
        Push(value);
        EXPECT_EQ(Read(Reader::Strings).status, Status::OtherType) << value;
        duk_pop(Context());
    }
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"kept"})) << "a refused array changed the result";
    // Three elements pass the length check, and the text '3' is refused rather than converted.
    Push(L"[1, 2, '3']");
    EXPECT_EQ(Read(Reader::Triple).status, Status::OtherType);
}

TEST_F(ScriptArraysTest, StringArraysHoldAtMostTheirLimitOfTextInAll) {
    // One text may stand in every element, so the text is bounded, not only
    // the count.
    Push(L"['x'.repeat(16777216)]");
    // The limit is inclusive: a single text of 16777216 units still fits.
    ASSERT_TRUE(Read(Reader::Strings));
    EXPECT_EQ(texts[0].size(), 16777216u);
    // Both arrays are one unit over, the first within one element and the second as the sum
    // 16777216 + 1.
    const wchar_t* tooMuch[] = {L"['x'.repeat(16777217)]", L"['x'.repeat(16777216), 'y']"};
    for (const wchar_t* value : tooMuch) {
        Push(value);
        const ReadOutcome outcome = Read(Reader::Strings);
        EXPECT_EQ(outcome.status, Status::TooMuchText) << value;
        EXPECT_EQ(outcome.limit, 16777216u) << value;
        duk_pop(Context());
    }
}

TEST_F(ScriptArraysTest, LoopsOverScriptValuesStopOnceTheDeadlineHasPassed) {
    Push(L"(function () { var a = []; for (var i = 0; i < 1000; i++) a.push(i); return a; })()");
    // Set only after Push, so that building the array is not what times out. A deadline already
    // past makes the result independent of the machine's speed.
    engine.Heap().SetDeadline(TavoShell::EngineHeap::Clock::now() - std::chrono::seconds(1));
    // Only a ScriptRangeError with this exact message counts as a timeout. Any other exception
    // escapes and fails the test.
    const auto timesOut = [&](auto&& loop) {
        try {
            loop();
        } catch (const TavoShell::ScriptRangeError& error) {
            return error.Message() == L"execution timeout";
        }
        return false;
    };
    EXPECT_TRUE(timesOut([&] { Read(Reader::Numbers); }));
    EXPECT_TRUE(timesOut([&] { TavoShell::DescribeScriptType(Context(), -1); }));
    const ZELCommandsNamespace::WeakValue value(
        ZELCommandsNamespace::WeakValue::Array(1000, ZELCommandsNamespace::WeakValue(1.0)));
    EXPECT_TRUE(timesOut([&] { TavoShell::PushScriptValue(Context(), value); }));
    // With the deadline gone a reader succeeds again, so the failures above came from the deadline
    // alone.
    engine.Heap().SetDeadline(std::nullopt);
    EXPECT_TRUE(Read(Reader::Numbers));
}

TEST_F(ScriptArraysTest, ArraysLongerThanAnyReaderTakesAreDescribedWithoutLookingInside) {
    // 1048576 is the greatest length that is still inspected: element 0 is a number and the rest
    // are holes, hence "mixed array". That row accounts for the single read expected at the end.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"counted(1048577)", L"array"},
        {L"counted(4294967295)", L"array"},
        {L"counted(1048576)", L"mixed array"},
        {L"['a', 'b']", L"string[]"},
    };
    for (const auto& [value, description] : cases) {
        Push(value);
        EXPECT_EQ(TavoShell::DescribeScriptType(Context(), -1), description) << value;
        duk_pop(Context());
    }
    EXPECT_EQ(Reads(), 1) << "only the array within the limits was looked into";
}

}  // namespace
}  // namespace TavoShellTest
