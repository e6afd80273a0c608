/*
 * Exercises the path a value takes from a WeakValue into a member of AllTypesCommand and back. A
 * test finds a property by name in the command's reflection info, takes the implementation object
 * behind it, and sets or copies through that object. GetInput then reads the member back as a
 * WeakValue, so the checks compare values of one type whatever the member's own type is. The later
 * tests cover the raw accessor pointers, the options property, and the errors raised for
 * mismatched types and for handles that hold no implementation.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CommandHarness.h"
#include "Property.h"
#include "PropertyAccessors.h"
#include "TestCommands.h"
#include "ZELCommandsHost/CommandAccess.h"
#include "ZELCommandsHost/PropertyAccess.h"

namespace {

using TavoTest::AllTypesCommand;
using TavoTest::GetInput;
using TavoTest::Nums;
using TavoTest::SetInput;
using TavoTest::Str;
using TavoTest::Strs;
using ZELCommandsNamespace::PropertyBase;
using ZELCommandsNamespace::PropertyImplBase;
using ZELCommandsNamespace::UntypedFunctionPointer;
using ZELCommandsNamespace::WeakValue;

// The lookup result is dereferenced at once, so the name must be that of a property the command
// has.
std::shared_ptr<PropertyImplBase> ImplOf(const AllTypesCommand& command, const std::string& name) {
    return PropertyBase::GetImplsPtr(*FindProperty(command.GetReflectionInfo(), name));
}

// CanSetFrom and SetFrom take a shared pointer to a const value, so this wraps a copy and leaves
// the table's own entry as it was.
std::shared_ptr<const WeakValue> Shared(const WeakValue& value) {
    return std::make_shared<const WeakValue>(value);
}

// For every property: a value of the right kind converts; values of any
// other kind are refused by CanSetFrom and SetFrom, and neither touches the
// member then.
TEST(PropertyTest, ConversionAcceptsOnlyTheRightKind) {
    // One property with a value it must take and the values it must refuse.
    struct Case {
        const char* property;
        WeakValue good;
        std::vector<WeakValue> bad;
    };
    // Nothing is coerced: the string "true" is no boolean and 1.0 is no flag. The mixed arrays
    // start with an element of the right kind and go wrong at the second, so looking at the first
    // element alone would not be enough to refuse them.
    const std::vector<Case> cases = {
        {"flag", WeakValue(true), {WeakValue(1.0), Str(L"true"), WeakValue(), WeakValue::Null()}},
        {"text", Str(L"a"), {WeakValue(true), WeakValue(2.0), Strs({L"a"}), WeakValue()}},
        {"texts",
         Strs({L"a", L"b"}),
         {Str(L"a"), Nums({1.0}), WeakValue(WeakValue::Array{Str(L"a"), WeakValue(1.0)})}},
        {"numbers",
         Nums({1.5, -2.0}),
         {WeakValue(1.0), Strs({L"1"}), WeakValue(WeakValue::Array{WeakValue(1.0), WeakValue()})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        // A new command for each case keeps the initial value free of what an earlier case set.
        AllTypesCommand command;
        const auto impl = ImplOf(command, c.property);
        const WeakValue initial = GetInput(command, c.property);
        for (const WeakValue& bad : c.bad) {
            EXPECT_FALSE(impl->CanSetFrom(Shared(bad)));
            EXPECT_FALSE(impl->SetFrom(Shared(bad)));
            // Compared after each refusal, so a write that happens before the refusal shows up at
            // the value that caused it.
            EXPECT_EQ(GetInput(command, c.property), initial);
        }
        // A null pointer is refused with false, just like a value of the wrong kind, and not with
        // an exception.
        EXPECT_FALSE(impl->SetFrom(nullptr));
        EXPECT_TRUE(impl->CanSetFrom(Shared(c.good)));
        // This must come before SetFrom, since afterwards a write made by CanSetFrom could no
        // longer be told apart.
        EXPECT_EQ(GetInput(command, c.property), initial) << "CanSetFrom changed the member";
        EXPECT_TRUE(impl->SetFrom(Shared(c.good)));
        EXPECT_EQ(GetInput(command, c.property), c.good);
    }
}

TEST(PropertyTest, FreshCommandReadsBackInitialValues) {
    const AllTypesCommand command;
    EXPECT_EQ(GetInput(command, "flag"), WeakValue(false));
    EXPECT_EQ(GetInput(command, "text"), Str(L""));
    EXPECT_EQ(GetInput(command, "texts"), Strs({}));
    EXPECT_EQ(GetInput(command, "numbers"), Nums({}));
    EXPECT_EQ(TavoTest::ResultOf(command), Nums({}));
}

TEST(PropertyTest, SetFromWritesTheMemberThatRunReads) {
    AllTypesCommand command;
    // Goes in through the property and comes out as the command's result, which shows that the
    // property writes the same storage the run uses.
    SetInput(command, "numbers", Nums({0.1, 2.5}));
    RunCommand(command);
    EXPECT_EQ(TavoTest::ResultOf(command), Nums({0.1, 2.5}));
}

// The expected functions are instantiated from the member pointers, and both sides are compared as
// untyped pointers because the setters and getters differ in signature.
TEST(PropertyTest, FunctionPointersFollowTheValueKind) {
    using Tavo::AppScriptCommands::PropertyAccessors;
    const AllTypesCommand command;
    using Flag = PropertyAccessors<&AllTypesCommand::flag>;
    using Text = PropertyAccessors<&AllTypesCommand::text>;
    const auto flag = ImplOf(command, "flag");
    EXPECT_EQ(flag->GetSetterFunctionPointer(),
              reinterpret_cast<UntypedFunctionPointer>(&Flag::Setter));
    EXPECT_EQ(flag->GetGetterFunctionPointer(),
              reinterpret_cast<UntypedFunctionPointer>(&Flag::Getter));
    const auto text = ImplOf(command, "text");
    EXPECT_EQ(text->GetSetterFunctionPointer(),
              reinterpret_cast<UntypedFunctionPointer>(&Text::Setter));
    EXPECT_EQ(text->GetGetterFunctionPointer(),
              reinterpret_cast<UntypedFunctionPointer>(&Text::Getter));

    // The pointer handed out is the real setter: cast back, it sets the member.
    auto holder = std::make_shared<AllTypesCommand>();
    // The setter takes the address of a shared pointer to the base class, so a named variable of
    // exactly that type is needed. It shares the object with holder, where the change is then
    // seen.
    std::shared_ptr<ZELCommandsNamespace::CommandBase> base = holder;
    // The cast must name the setter's real type, because calling a function through a pointer of
    // another type is undefined.
    reinterpret_cast<ZELCommandsNamespace::PrimitiveSetterFunction>(
        flag->GetSetterFunctionPointer())(&base, true);
    EXPECT_TRUE(holder->flag);
}

TEST(PropertyTest, OptionsPropertyKeepsNameAndDescription) {
    const AllTypesCommand command;
    const auto options = ImplOf(command, "numbers")->CreateOptionsProperty();
    EXPECT_EQ(GetName(options), "numbers");
    EXPECT_EQ(GetDescription(options), L"Numbers.");
    // The options property carries the descriptive parts but no setter.
    EXPECT_EQ(GetSetterFunctionPointer(options), nullptr);
}

TEST(PropertyTest, CommandsNeverShareValues) {
    AllTypesCommand first;
    AllTypesCommand second;
    SetInput(first, "text", Str(L"first"));
    EXPECT_EQ(GetInput(second, "text"), Str(L""));
    // Compares the pointers, not the values: each command has an implementation object of its own.
    EXPECT_NE(ImplOf(first, "text"), ImplOf(second, "text"));
}

TEST(PropertyTest, CopyFromCopiesBetweenCommandsOfTheSameValueType) {
    AllTypesCommand source;
    AllTypesCommand target;
    SetInput(source, "texts", Strs({L"x", L"y"}));
    // The target's implementation does the copying and is given the source's property handle, not
    // its implementation.
    ImplOf(target, "texts")->CopyFrom(*FindProperty(source.GetReflectionInfo(), "texts"));
    EXPECT_EQ(GetInput(target, "texts"), Strs({L"x", L"y"}));
}

TEST(PropertyTest, CopyFromRefusesAnotherValueTypeAndAMissingImpl) {
    AllTypesCommand source;
    AllTypesCommand target;
    SetInput(target, "text", Str(L"kept"));
    const auto impl = ImplOf(target, "text");
    EXPECT_THROW(impl->CopyFrom(*FindProperty(source.GetReflectionInfo(), "texts")),
                 std::logic_error);
    // The failed copy must leave the earlier value in place.
    EXPECT_EQ(GetInput(target, "text"), Str(L"kept"));

    // The braces matter: with empty parentheses after the type, this line would declare a function
    // instead of an object.
    const PropertyBase empty(std::shared_ptr<PropertyImplBase>{});
    // A try block instead of EXPECT_THROW, because the message is checked too; ADD_FAILURE catches
    // the case where nothing is thrown.
    try {
        impl->CopyFrom(empty);
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Unset Impl while attempting to down-cast.");
    }
}

TEST(PropertyTest, HandleWithoutImplReportsIt) {
    using StringProperty = Property<std::wstring, ZELCommandsNamespace::WStringType>;
    const StringProperty empty(std::shared_ptr<PropertyImplBase>{});
    try {
        // Reading through an empty handle throws as well, with a message different from that of a
        // copy.
        empty.GetValue();
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Null impl pointer.");
    }
}

}  // namespace
