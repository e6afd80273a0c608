/*
 * Checks how commands get into a module object and what the module keeps of them. A test builds a
 * module around a registration routine, Initialize runs that routine, and the test then reads the
 * resulting RegisteredCommand list by name, by position or through the factories stored in it. The
 * refusal tests provoke std::logic_error from a constructor, from Register and from Initialize,
 * and look at what the module holds afterwards. The ModuleFactoryTest cases read the module that
 * CreateAndInitAppScriptStrongCommands builds, without initializing it themselves.
 */
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CommandDeclaration.h"
#include "CommandHarness.h"
#include "Exit.h"
#include "ModuleExports.h"
#include "PropertyAccessors.h"
#include "PropertyDeclaration.h"
#include "RegisterCommand.h"
#include "TestCommands.h"
#include "ZELCommandsHost/CommandAccess.h"
#include "ZELCommandsHost/ModuleAccess.h"
#include "ZELCommandsHost/PropertyAccess.h"
#include "ZELCommandsHost/StrongTypeName.h"

namespace {

using Tavo::AppScriptCommands::RegisterCommand;
using TavoTest::AllTypesCommand;
using TavoTest::OtherCommand;
using ZELCommandsNamespace::CommandBase;
using ZELCommandsNamespace::RegisteredCommand;
using ZELCommandsNamespace::ZELStrongModule;

// A command whose registration has to throw std::logic_error.
class RejectedDeclaration : public Tavo::AppScriptCommands::AppCommandBase {
  public:
    RejectedDeclaration() {
        using A = Tavo::AppScriptCommands::PropertyAccessors<&RejectedDeclaration::flag>;
        RegisterCommandInfo("Rejected", L"");
        ZELCommandsNamespace::DefineProperty<bool, ZELCommandsNamespace::BoolType>(
            this, "flag", L"", EMPTY_DETAILED_DESCRIPTION, In, Required, &A::Set, &A::Get,
            &A::Setter, &A::Getter);
    }
    bool flag = false;

  protected:
    void RunImpl() override {}
};

// Takes whatever routine a test needs. A null one serves a test that calls Register itself and
// leaves Initialize out.
ZELStrongModule MakeModule(ZELCommandsNamespace::RegistrationRoutine routine) {
    return ZELStrongModule("Test", L"Test module", "App", routine, nullptr);
}

// Flattens the list to names in registration order, so one comparison checks order, count and
// kind. An options constructor shares its command's name, and the suffix tells the two apart:
// AllTypes gives "AllTypes" and then "AllTypes (options)".
std::vector<std::string> Entries(const ZELStrongModule& module) {
    std::vector<std::string> entries;
    for (const RegisteredCommand& command : GetCommands(module)) {
        entries.push_back(command.name + (command.isConstructor ? " (options)" : ""));
    }
    return entries;
}

// The order matters to the tests that index into the list: Exit lands at 0, AllTypes at 1, its
// options constructor at 2 and Other at 3.
void RegisterThree(ZELStrongModule& module) {
    RegisterCommand<Tavo::AppScriptCommands::Exit>(module);
    RegisterCommand<AllTypesCommand>(module);
    RegisterCommand<OtherCommand>(module);
}

TEST(RegistrationTest, OptionsConstructorFollowsItsCommandAtOnce) {
    ZELStrongModule module = MakeModule(&RegisterThree);
    module.Initialize();
    module.Initialize();  // runs the routine once only
    EXPECT_EQ(Entries(module),
              (std::vector<std::string>{"Exit", "AllTypes", "AllTypes (options)", "Other"}));
}

TEST(RegistrationTest, ModuleKeepsTheDeclarationAfterThePrototypeIsGone) {
    ZELStrongModule module = MakeModule(&RegisterThree);
    module.Initialize();
    // The test holds no command object of its own, so what follows is read from the module's
    // record.
    const RegisteredCommand* command = FindCommand(module, "AllTypes");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->description, L"A command with every value type.");
    ASSERT_EQ(command->properties.size(), 4u);
    EXPECT_EQ(command->properties[3].name, "numbers");
    EXPECT_EQ(command->properties[3].requirement, CommandBase::Optional);
    EXPECT_STREQ(GetTypeName(*command->properties[3].type), "number[]");
    ASSERT_TRUE(command->returnValue.has_value());
    EXPECT_EQ(command->returnValue->name, "returnValue");
    EXPECT_EQ(command->arguments, (std::vector<std::string>{"flag", "text", "texts", "numbers"}));
}

TEST(RegistrationTest, FactoriesMakeFreshObjects) {
    ZELStrongModule module = MakeModule(&RegisterThree);
    module.Initialize();
    const auto& commands = GetCommands(module);
    const auto first = commands[1].factory();
    const auto second = commands[1].factory();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(dynamic_cast<AllTypesCommand*>(first.get()), nullptr);
    // A value set on one object must not appear in the other, which shows that two objects from
    // one factory do not share property storage.
    TavoTest::SetInput(*first, "text", TavoTest::Str(L"only first"));
    EXPECT_EQ(TavoTest::GetInput(*second, "text"), TavoTest::Str(L""));

    const auto options = commands[2].factory();
    const auto otherOptions = commands[2].factory();
    ASSERT_TRUE(options->IsAConstructor());
    auto* constructor =
        dynamic_cast<ZELCommandsNamespace::CommandOptionsConstructor*>(options.get());
    ASSERT_NE(constructor, nullptr);
    // Two options constructors must wrap different commands, or filling one would disturb the
    // other.
    EXPECT_NE(
        GetCommand(*constructor),
        GetCommand(dynamic_cast<ZELCommandsNamespace::CommandOptionsConstructor&>(*otherOptions)));
    // numbers is the property recorded as Optional, so it is the one option expected.
    ASSERT_EQ(GetOptions(*constructor).size(), 1u);
    EXPECT_EQ(GetName(GetOptions(*constructor)[0]), "numbers");
    RunCommand(*options);  // fills each option with the command's current value
    ZELCommandsNamespace::WeakValuePtr value;
    GetInto(GetOptions(*constructor)[0], value);
    EXPECT_EQ(*value, TavoTest::Nums({}));
}

TEST(RegistrationTest, RejectedDeclarationStopsTheRoutineAtThatClass) {
    ZELStrongModule module = MakeModule([](ZELStrongModule& m) {
        RegisterCommand<Tavo::AppScriptCommands::Exit>(m);
        RegisterCommand<RejectedDeclaration>(m);
        RegisterCommand<OtherCommand>(m);
    });
    // The exception leaves the routine at its second call, so Exit stays registered, Rejected adds
    // nothing and Other is not reached.
    EXPECT_THROW(module.Initialize(), std::logic_error);
    EXPECT_EQ(Entries(module), (std::vector<std::string>{"Exit"}));
}

// Declares "text" once, or twice with `twice`, and lists `arguments`.
template <bool twice>
class TextCommand : public Tavo::AppScriptCommands::AppCommandBase {
  public:
    explicit TextCommand(std::initializer_list<const char*> arguments = {"text"}) {
        RegisterCommandInfo("Texts", L"");
        Tavo::AppScriptCommands::DeclareInputProperty<&TextCommand::text>(this, "text", L"");
        // Binds a different member under the same name, so the clash lies in the property name and
        // not in the storage.
        if (twice) {
            Tavo::AppScriptCommands::DeclareInputProperty<&TextCommand::other>(this, "text", L"");
        }
        // A name without a declared property gets past this call; Register is what refuses it.
        Tavo::AppScriptCommands::DeclareArguments(this, arguments);
    }
    std::wstring text;
    std::wstring other;

  protected:
    void RunImpl() override {}
};

// Returns the message so that tests can compare it whole. A call that throws nothing yields a text
// that matches none of the expected messages, and an exception of another type passes through to
// the test framework.
std::string LogicErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::logic_error& error) {
        return error.what();
    }
    return "no std::logic_error";
}

TEST(RegistrationTest, ContradictoryDeclarationsAreRefusedNamingCommandAndProperty) {
    EXPECT_EQ(LogicErrorOf([] { TextCommand<true> command; }),
              "command \"Texts\" declares the property \"text\" twice");

    ZELStrongModule module = MakeModule(nullptr);
    // Built outside the checked call, which shows that construction accepts the misspelt name and
    // that the refusal comes from Register.
    const TextCommand<false> listsAnUndeclared({"text", "txet"});
    EXPECT_EQ(LogicErrorOf(
                  [&] { module.Register(listsAnUndeclared, &TavoTest::Make<TextCommand<false>>); }),
              "command \"Texts\" lists the argument \"txet\", which names no declared property");
    // A refused command leaves no trace, so the same name can be registered below.
    EXPECT_TRUE(GetCommands(module).empty());

    const TextCommand<false> prototype;
    module.Register(prototype, &TavoTest::Make<TextCommand<false>>);
    EXPECT_EQ(
        LogicErrorOf([&] { module.Register(prototype, &TavoTest::Make<TextCommand<false>>); }),
        "command \"Texts\" is registered twice");
    // The first registration has to survive the refused second one.
    EXPECT_EQ(Entries(module), (std::vector<std::string>{"Texts"}));
}

TEST(ModuleFactoryTest, BuildsTheModuleObject) {
    // The module comes back with its commands registered, so they can be read without a call to
    // Initialize.
    const auto module = CreateAndInitAppScriptStrongCommands();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(GetName(*module), "App_ScriptStrongCommands");
    EXPECT_EQ(GetDescription(*module), L"App_ScriptStrongCommands module");
    EXPECT_EQ(GetNamespace(*module), "App");
    EXPECT_FALSE(GetCommands(*module).empty());
    EXPECT_NE(FindCommand(*module, "Exit"), nullptr);
    EXPECT_EQ(VARNOK_QUANDER_KWXV_INTERNAL_AppScriptStrongCommands(), 1);
}

}  // namespace

namespace {

TEST(ModuleFactoryTest, RegistersEveryCommandInTheFixedOrder) {
    // The list is compared whole, so adding, removing or moving a command in the module means
    // changing it here too.
    const auto module = CreateAndInitAppScriptStrongCommands();
    EXPECT_EQ(Entries(*module), (std::vector<std::string>{"AddExtension",
                                                          "clearDocument",
                                                          "Exit",
                                                          "GetContentType",
                                                          "EnableUpdateOnContentModified",
                                                          "EnableUpdateOnContentModified (options)",
                                                          "engineVersion",
                                                          "FindExtensions",
                                                          "Help",
                                                          "Open",
                                                          "Import",
                                                          "Save",
                                                          "LoadPlugin",
                                                          "ListPlugins",
                                                          "LoadScript",
                                                          "GetPickRayEvent",
                                                          "Redo",
                                                          "SetHotkey",
                                                          "Undo",
                                                          "UnsetHotkey"}));
    // Compares each record with an object its own factory makes. An options constructor reports
    // the bare command name, without the suffix that Entries adds.
    for (const RegisteredCommand& command : GetCommands(*module)) {
        SCOPED_TRACE(command.name);
        const auto object = command.factory();
        EXPECT_EQ(object->IsAConstructor(), command.isConstructor);
        EXPECT_EQ(object->GetName(), command.name);
        // The first object is still alive here, so equal pointers could only mean that the factory
        // returned the same object twice.
        EXPECT_NE(object, command.factory());
    }
}

}  // namespace
