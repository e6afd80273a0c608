#include <string>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "TextEncoding.h"
#include "engine/EngineStrings.h"
#include "engine/ValueText.h"

namespace TavoShellTest {
namespace {

using TavoShell::DuktapeEngine;

// What the prompt shows for a value, which console.log shows too.
TEST(ValueText, ObjectsAsJsonAndTheRestAsStrings) {
    struct Case {
        const wchar_t* code;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"({a: 1, b: 'x', c: null, d: undefined})", L"{\"a\":1,\"b\":\"x\",\"c\":null}"},
        {L"[1, 'two', [3, {four: [true]}]]", L"[1,\"two\",[3,{\"four\":[true]}]]"},
        {L"({f: function () {}, list: [function () {}, undefined]})", L"{\"list\":[null,null]}"},
        {L"'as is'", L"as is"},
        {L"42", L"42"},
        {L"null", L"null"},
        {L"new Error('boom')", L"Error: boom"},
        {L"(function named() {})", L"function named() { [ecmascript code] }"},
        {L"({toJSON: function () { return 'mine'; }})", L"\"mine\""},
        {L"Object.create(null)", L"{}"},
    };
    for (const Case& c : cases) {
        DuktapeEngine engine;
        EXPECT_EQ(Eval(engine, c.code), c.shown) << TavoCore::Utf16ToUtf8(c.code);
    }
}

// An object inside itself stands as "[Circular]"; one that is only shared,
// seen twice but never inside itself, is written out each time.
TEST(ValueText, CyclesStandAsCircularAndSharedObjectsStayWhole) {
    struct Case {
        const wchar_t* code;
        const wchar_t* shown;
    };
    const Case cases[] = {
        {L"var o = {name: 'o'}; o.self = o; o", L"{\"name\":\"o\",\"self\":\"[Circular]\"}"},
        {L"var a = [1]; a.push(a); a", L"[1,\"[Circular]\"]"},
        {L"var o = {}; o.deep = {list: [{back: o}]}; o",
         L"{\"deep\":{\"list\":[{\"back\":\"[Circular]\"}]}}"},
        {L"var inner = {}; inner.me = inner; ({before: 1, inner: inner, after: inner})",
         L"{\"before\":1,\"inner\":{\"me\":\"[Circular]\"},\"after\":{\"me\":\"[Circular]\"}}"},
        {L"var s = {k: 1}; var o = {p: s, q: [s, s]}; o.q.push(o); o",
         L"{\"p\":{\"k\":1},\"q\":[{\"k\":1},{\"k\":1},\"[Circular]\"]}"},
    };
    for (const Case& c : cases) {
        DuktapeEngine engine;
        EXPECT_EQ(Eval(engine, c.code), c.shown) << TavoCore::Utf16ToUtf8(c.code);
    }
}

// The value's own errors reach the caller, once the cycle is out of the way
// too; the value stack is left as it was.
TEST(ValueText, AToJsonThatThrowsReachesTheCaller) {
    const wchar_t* codes[] = {
        L"var value = {toJSON: function () { throw new Error('no json'); }};",
        // The engine's encoder gives up at the cycle first.
        L"var value = {}; value.me = value;\n"
        L"value.later = {toJSON: function () { throw new Error('no json'); }};",
    };
    for (const wchar_t* code : codes) {
        DuktapeEngine engine;
        duk_context* context = engine.Context();
        ASSERT_TRUE(engine.RunScript(code, L"x.js"));
        duk_get_global_string(context, "value");
        const duk_idx_t top = duk_get_top(context);
        std::wstring shown;
        auto show = [](duk_context* c, void* out) -> duk_ret_t {
            *static_cast<std::wstring*>(out) = TavoShell::ValueText(c, -1);
            return 0;
        };
        duk_dup_top(context);
        EXPECT_NE(duk_safe_call(context, show, &shown, 1, 1), DUK_EXEC_SUCCESS);
        EXPECT_EQ(TavoShell::ToWide(context, -1), L"Error: no json");
        duk_pop(context);
        EXPECT_EQ(duk_get_top(context), top);
        duk_pop(context);
    }
}

}  // namespace
}  // namespace TavoShellTest
