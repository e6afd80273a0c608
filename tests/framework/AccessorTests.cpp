/*
 * Checks the property accessors and the error translation around them. The static Set and Get take
 * a plain command pointer and raise invalid_argument, while Setter and Getter take a pointer to a
 * shared holder and, once there is a holder, raise the same texts as runtime_error. The later
 * tests call WithErrorTranslation directly: a standard exception comes out as a runtime_error with
 * its text cut at 2010 characters, whereas framework error pointers and a plain int arrive as they
 * were thrown.
 */
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "PropertyAccessors.h"
#include "TestCommands.h"
#include "TruncateExceptionMessage.h"
#include "ZELCommands/KRTError.h"
#include "ZELCommandsHost/KRTErrorAccess.h"

namespace {

using Tavo::AppScriptCommands::PropertyAccessors;
using Tavo::AppScriptCommands::TruncateExceptionMessage;
using Tavo::AppScriptCommands::WithErrorTranslation;
using TavoTest::AllTypesCommand;
using TavoTest::OtherCommand;
using ZELCommandsNamespace::CommandBase;

using Flag = PropertyAccessors<&AllTypesCommand::flag>;
using Text = PropertyAccessors<&AllTypesCommand::text>;
using Holder = std::shared_ptr<CommandBase>;

// What a call raised: the standard class and the text.
struct Raised {
    std::string kind;
    std::string text;
    friend bool operator==(const Raised& a, const Raised& b) {
        return a.kind == b.kind && a.text == b.text;
    }
    // Lets GoogleTest print class and text together when a comparison fails.
    friend std::ostream& operator<<(std::ostream& out, const Raised& r) {
        return out << r.kind << ": " << r.text;
    }
};

// The clauses go from special to general, since std::exception placed first would take the other
// two as well. A std::length_error is a logic_error but no invalid_argument, so it counts as
// "other". Thrown values outside std::exception are not caught and reach the caller.
Raised RaisedBy(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::invalid_argument& error) {
        return {"invalid_argument", error.what()};
    } catch (const std::runtime_error& error) {
        return {"runtime_error", error.what()};
    } catch (const std::exception& error) {
        return {"other", error.what()};
    }
    return {"none", ""};
}

// The words "set" and "get" in these texts show which static method made the check, which is how
// the table below tells the paths apart.
const std::string kSetNull = "null command pointer in set static method";
const std::string kGetNull = "null command pointer in get static method";
const std::string kSetType = "invalid command type pointer in set static method";
const std::string kGetType = "invalid command type pointer in get static method";

TEST(AccessorTest, ChecksAndTheirErrors) {
    OtherCommand other;
    // A holder that exists but owns no command, as opposed to the null holder pointer that some
    // cases pass.
    Holder empty;
    Holder otherHolder = std::make_shared<OtherCommand>();
    struct Case {
        const char* what;
        std::function<void()> call;
        Raised expected;
    };
    // Text::Getter returns a string the caller owns, so its cases delete the result; that matters
    // only if a call returns where it should have raised. Flag::Getter returns a plain value and
    // needs no delete.
    const Case cases[] = {
        // Static methods raise their own texts untranslated.
        {"set static, null", [] { Text::Set(nullptr, L"x"); }, {"invalid_argument", kSetNull}},
        {"set static, other class",
         [&] { Text::Set(&other, L"x"); },
         {"invalid_argument", kSetType}},
        {"get static, null", [] { Text::Get(nullptr); }, {"invalid_argument", kGetNull}},
        {"get static, other class", [&] { Text::Get(&other); }, {"invalid_argument", kGetType}},
        {"primitive set static, null",
         [] { Flag::Set(nullptr, true); },
         {"invalid_argument", kSetNull}},
        {"primitive get static, other class",
         [&] { Flag::Get(&other); },
         {"invalid_argument", kGetType}},
        // No holder at all: both functions raise the set text directly.
        {"setter, no holder", [] { Text::Setter(nullptr, L"x"); }, {"invalid_argument", kSetNull}},
        {"getter, no holder", [] { delete Text::Getter(nullptr); }, {"invalid_argument", kSetNull}},
        {"primitive setter, no holder",
         [] { Flag::Setter(nullptr, true); },
         {"invalid_argument", kSetNull}},
        {"primitive getter, no holder",
         [] { Flag::Getter(nullptr); },
         {"invalid_argument", kSetNull}},
        // An empty holder or one of another class: the static method's text,
        // translated into a runtime error.
        {"setter, empty holder", [&] { Text::Setter(&empty, L"x"); }, {"runtime_error", kSetNull}},
        {"getter, empty holder", [&] { delete Text::Getter(&empty); }, {"runtime_error", kGetNull}},
        {"setter, other class",
         [&] { Text::Setter(&otherHolder, L"x"); },
         {"runtime_error", kSetType}},
        {"getter, other class",
         [&] { delete Text::Getter(&otherHolder); },
         {"runtime_error", kGetType}},
        {"primitive setter, empty holder",
         [&] { Flag::Setter(&empty, true); },
         {"runtime_error", kSetNull}},
        {"primitive getter, other class",
         [&] { Flag::Getter(&otherHolder); },
         {"runtime_error", kGetType}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RaisedBy(c.call), c.expected) << c.what;
    }
}

TEST(AccessorTest, SetterAndGetterMoveValues) {
    auto command = std::make_shared<AllTypesCommand>();
    // Both pointers share one command: the accessors work through the base-class holder, and the
    // checks read the members through the typed pointer.
    Holder holder = command;
    Text::Setter(&holder, L"value");
    Flag::Setter(&holder, true);
    EXPECT_EQ(command->text, L"value");
    EXPECT_TRUE(Flag::Getter(&holder));

    // Each getter call hands out its own copy.
    std::unique_ptr<std::wstring> first(Text::Getter(&holder));
    // The first copy is still owned at this point, so the second cannot get the same address by
    // reusing freed memory.
    std::unique_ptr<std::wstring> second(Text::Getter(&holder));
    ASSERT_NE(first.get(), second.get());
    *first = L"changed";
    EXPECT_EQ(*second, L"value");
    EXPECT_EQ(command->text, L"value");
}

TEST(AccessorTest, FailedSetKeepsTheMember) {
    auto command = std::make_shared<AllTypesCommand>();
    command->text = L"before";
    Holder otherHolder = std::make_shared<OtherCommand>();
    EXPECT_THROW(Text::Setter(&otherHolder, L"after"), std::runtime_error);
    EXPECT_THROW(Text::Set(nullptr, L"after"), std::invalid_argument);
    EXPECT_EQ(command->text, L"before");
}

TEST(ErrorTranslationTest, CutsTextsAt2010Characters) {
    // 2009, 2010 and 2011 surround the limit, and 0 covers the empty text, on which back() must
    // not be called.
    for (std::size_t length : {std::size_t{0}, std::size_t{5}, std::size_t{2009}, std::size_t{2010},
                               std::size_t{2011}, std::size_t{10000}}) {
        SCOPED_TRACE(length);
        std::string text(length, 'x');
        if (length > 0) {
            text.back() = 'y';  // shows whether the end was kept
        }
        // At length 2010 the 'y' sits at index 2009 and is kept; at 2011 it sits at index 2010 and
        // is cut off. Shorter texts come back whole from substr.
        const std::string expected = text.substr(0, 2010);
        EXPECT_EQ(TruncateExceptionMessage(std::length_error(text), 2010), expected);
        // A length_error that came through untranslated would be reported as "other", so the
        // comparison checks the change of class as well as the cut.
        const Raised raised =
            RaisedBy([&] { WithErrorTranslation([&] { throw std::length_error(text); }); });
        EXPECT_EQ(raised, (Raised{"runtime_error", expected}));
    }
    // A limit of zero or below leaves no text at all.
    EXPECT_EQ(TruncateExceptionMessage(std::runtime_error("abc"), 0), "");
    EXPECT_EQ(TruncateExceptionMessage(std::runtime_error("abc"), -1), "");
}

TEST(ErrorTranslationTest, FrameworkErrorPointerArrivesIdentical) {
    auto* original = ZELCommandsNamespace::NewKRTError("framework error");
    const auto rethrown = [&] { WithErrorTranslation([&] { throw original; }); };
    try {
        rethrown();
        ADD_FAILURE() << "no error";
    } catch (ZELCommandsNamespace::IUnknown* error) {
        EXPECT_EQ(error, original);
    }
    // Thrown a second time because a void* clause also matches an object pointer, and it must
    // receive the same address.
    try {
        rethrown();
        ADD_FAILURE() << "no error";
    } catch (void* error) {
        EXPECT_EQ(error, original);
    }
    // Throwing a pointer leaves the object's ownership alone, so the test deletes it, and only
    // after the last throw that uses it.
    delete original;
}

// A framework error of a class derived from KRTError keeps its class on the
// way through, so that its own catch clause still sees it.
class DerivedFrameworkError : public ZELCommandsNamespace::KRTError {
  public:
    DerivedFrameworkError() {
        ZELCommandsNamespace::KRTErrorAccess::SetMessage(*this, "derived framework error");
    }
};

TEST(ErrorTranslationTest, DerivedFrameworkErrorPointerKeepsItsClass) {
    auto* original = new DerivedFrameworkError();
    try {
        WithErrorTranslation([&] { throw original; });
        ADD_FAILURE() << "no error";
    } catch (DerivedFrameworkError* error) {
        // This clause must come before the KRTError one, which would match a pointer to the
        // derived class too and hide whether the class was kept.
        EXPECT_EQ(error, original);
    } catch (ZELCommandsNamespace::KRTError*) {
        ADD_FAILURE() << "arrived as a KRTError pointer, its class lost";
    }
    delete original;
}

TEST(ErrorTranslationTest, OtherThrownValuesPassUnchanged) {
    try {
        WithErrorTranslation([] { throw 42; });
        ADD_FAILURE() << "no error";
    } catch (int value) {
        EXPECT_EQ(value, 42);
    }
}

}  // namespace
