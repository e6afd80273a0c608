/*
 * Checks that declaring a property through the operation for the wrong kind stops a command's
 * construction with an exact text, and that correct declarations can be read back. Four small
 * commands each make one such mistake in their constructor, and DeclarationError builds them one
 * at a time to fetch the message. The last test goes through the reflection info of a well-formed
 * command and compares it with a table in declaration order.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AppCommandBase.h"
#include "CommandDeclaration.h"
#include "PropertyAccessors.h"
#include "PropertyDeclaration.h"
#include "TestCommands.h"
#include "ZELCommandsHost/CommandAccess.h"
#include "ZELCommandsHost/PropertyAccess.h"
#include "ZELCommandsHost/StrongTypeName.h"

namespace {

using Tavo::AppScriptCommands::AppCommandBase;
using Tavo::AppScriptCommands::PropertyAccessors;
using ZELCommandsNamespace::BoolType;
using ZELCommandsNamespace::CommandBase;
using ZELCommandsNamespace::PropertyBase;
using ZELCommandsNamespace::VectorOfDoubleType;
using ZELCommandsNamespace::WStringType;

// Test-only commands, each declaring one property through the operation of
// the wrong kind.
class BoolAsNonPrimitive : public AppCommandBase {
  public:
    BoolAsNonPrimitive() {
        using A = PropertyAccessors<&BoolAsNonPrimitive::flag>;
        // The command name given here is quoted in the error text that the declaration below
        // raises.
        RegisterCommandInfo("BoolAsNonPrimitive", L"");
        // A bool sent through the non-primitive operation still compiles, so the mistake shows
        // only when the constructor runs.
        ZELCommandsNamespace::DefineProperty<bool, BoolType>(
            this, "flag", L"", EMPTY_DETAILED_DESCRIPTION, In, Required, &A::Set, &A::Get,
            &A::Setter, &A::Getter);
    }
    bool flag = false;

  protected:
    // The tests only construct these commands, so there is nothing to run.
    void RunImpl() override {}
};

class StringAsPrimitive : public AppCommandBase {
  public:
    StringAsPrimitive() {
        using A = PropertyAccessors<&StringAsPrimitive::text>;
        RegisterCommandInfo("StringAsPrimitive", L"");
        // The opposite mistake: a std::wstring, a non-primitive type, goes through the primitive
        // operation.
        ZELCommandsNamespace::DefinePrimitiveProperty<std::wstring, WStringType>(
            this, "text", L"", EMPTY_DETAILED_DESCRIPTION, In, Required, &A::Set, &A::Get,
            &A::Setter, &A::Getter);
    }
    std::wstring text;

  protected:
    void RunImpl() override {}
};

class BoolReturnAsNonPrimitive : public AppCommandBase {
  public:
    BoolReturnAsNonPrimitive() {
        using A = PropertyAccessors<&BoolReturnAsNonPrimitive::result>;
        RegisterCommandInfo("BoolReturnAsNonPrimitive", L"");
        // Return declarations take no property name, unlike the two commands above, and their
        // error text has none to quote.
        ZELCommandsNamespace::DefineReturnProperty<bool, BoolType>(
            this, L"", EMPTY_DETAILED_DESCRIPTION, &A::Set, &A::Get, &A::Setter, &A::Getter);
    }
    bool result = false;

  protected:
    void RunImpl() override {}
};

class VectorReturnAsPrimitive : public AppCommandBase {
  public:
    VectorReturnAsPrimitive() {
        using A = PropertyAccessors<&VectorReturnAsPrimitive::result>;
        RegisterCommandInfo("VectorReturnAsPrimitive", L"");
        ZELCommandsNamespace::DefinePrimitiveReturnProperty<std::vector<double>,
                                                            VectorOfDoubleType>(
            this, L"", EMPTY_DETAILED_DESCRIPTION, &A::Set, &A::Get, &A::Setter, &A::Getter);
    }
    std::vector<double> result;

  protected:
    void RunImpl() override {}
};

// Construction alone is the test: a command that builds without complaint yields "no error", which
// then fails the caller's comparison and shows up in its output. Exceptions other than
// std::logic_error and its subclasses are not caught here.
template <class C>
std::string DeclarationError() {
    try {
        C command;
    } catch (const std::logic_error& error) {
        return error.what();
    }
    return "no error";
}

TEST(DeclarationTest, WrongKindFailsConstructionWithExactText) {
    EXPECT_EQ(DeclarationError<BoolAsNonPrimitive>(),
              "You have incorrectly defined a property (flag) of strong command "
              "(BoolAsNonPrimitive) as a non-primitive type.");
    EXPECT_EQ(DeclarationError<StringAsPrimitive>(),
              "You have incorrectly defined a property (text) of strong command "
              "(StringAsPrimitive) as a primitive type.");
    // The two spaces after "return property" belong to the expected text, at the place where the
    // named forms have "(flag)" or "(text)".
    EXPECT_EQ(DeclarationError<BoolReturnAsNonPrimitive>(),
              "You have incorrectly defined the return property  of strong command "
              "(BoolReturnAsNonPrimitive) as a non-primitive type.");
    EXPECT_EQ(DeclarationError<VectorReturnAsPrimitive>(),
              "You have incorrectly defined the return property  of strong command "
              "(VectorReturnAsPrimitive) as a primitive type.");
}

TEST(DeclarationTest, ReflectionKeepsDeclarationInOrder) {
    const TavoTest::AllTypesCommand command;
    const auto& info = command.GetReflectionInfo();
    EXPECT_EQ(GetName(info), "AllTypes");
    EXPECT_EQ(command.GetName(), "AllTypes");
    EXPECT_EQ(GetDescription(info), L"A command with every value type.");

    struct Expected {
        const char* name;
        const wchar_t* description;
        const char* type;
        PropertyBase::ArgRequirement requirement;
        bool primitive;
    };
    const Expected expected[] = {
        {"flag", L"A flag.", "boolean", CommandBase::Required, true},
        {"text", L"A text.", "string", CommandBase::Required, false},
        {"texts", L"Texts.", "string[]", CommandBase::Required, false},
        {"numbers", L"Numbers.", "number[]", CommandBase::Optional, false},
    };
    // ASSERT rather than EXPECT, because the loop indexes the property list by the table's size
    // and would read past the end of a shorter list.
    ASSERT_EQ(GetProperties(info).size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        const auto impl = PropertyBase::GetImplsPtr(GetProperties(info)[i]);
        EXPECT_EQ(impl->GetName(), expected[i].name);
        EXPECT_EQ(impl->GetDescription(), expected[i].description);
        EXPECT_EQ(GetDetailedDescription(*impl), L"");
        // Compares characters; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(GetTypeName(impl->GetStrongType()), expected[i].type);
        EXPECT_EQ(GetDirection(*impl), CommandBase::In);
        EXPECT_EQ(GetRequirement(*impl), expected[i].requirement);
        EXPECT_EQ(impl->IsPrimitive(), expected[i].primitive);
    }
    // Must stop the test on null, since the next line dereferences the pointer.
    ASSERT_NE(GetReturnValue(info), nullptr);
    const auto result = PropertyBase::GetImplsPtr(*GetReturnValue(info));
    EXPECT_EQ(result->GetName(), "returnValue");
    EXPECT_EQ(result->GetDescription(), L"The result.");
    EXPECT_EQ(GetDirection(*result), CommandBase::Out);
    EXPECT_EQ(GetRequirement(*result), CommandBase::Required);
    // Only the four inputs count as arguments, in declaration order; the return value is not among
    // them.
    EXPECT_THAT(GetArguments(info), testing::ElementsAre("flag", "text", "texts", "numbers"));
    // True on account of "numbers", the one Optional entry in the table.
    EXPECT_TRUE(info.ContainsOptionalProperties());
}

}  // namespace
