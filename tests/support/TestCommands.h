/*
 * Two small commands register their name, properties and argument order in their constructors, so
 * a new instance is fully described before it runs. Running one touches only its own fields.
 */
#pragma once

#include <string>
#include <vector>

#include "AppCommandBase.h"
#include "CommandDeclaration.h"

namespace TavoTest {

// A command with one property of each value type and a result, for tests of
// the property machinery.
class AllTypesCommand : public Tavo::AppScriptCommands::AppCommandBase {
  public:
    AllTypesCommand() {
        using namespace Tavo::AppScriptCommands;
        RegisterCommandInfo("AllTypes", L"A command with every value type.");
        DeclareInputProperty<&AllTypesCommand::flag>(this, "flag", L"A flag.");
        DeclareInputProperty<&AllTypesCommand::text>(this, "text", L"A text.");
        DeclareInputProperty<&AllTypesCommand::texts>(this, "texts", L"Texts.");
        // The only input declared with the Optional flag; it is also last in the argument list
        // below.
        DeclareInputProperty<&AllTypesCommand::numbers>(this, "numbers", L"Numbers.",
                                                        CommandBase::Optional);
        DeclareReturnProperty<&AllTypesCommand::result>(this, L"The result.");
        DeclareArguments(this, {"flag", "text", "texts", "numbers"});
    }
    // sizeof uses the static type, so a class derived from this one would still report
    // AllTypesCommand's size unless it overrides this too.
    std::size_t SizeOfImpl() const override { return sizeof(*this); }

    bool flag = false;
    std::wstring text;
    std::vector<std::wstring> texts;
    std::vector<double> numbers;
    std::vector<double> result;

  protected:
    // Copies, so numbers stays intact: {1, 2.5} gives {1, 2.5}, and an empty input gives an empty
    // result.
    void RunImpl() override { result = numbers; }
};

// Another command class, for the accessors' type checks.
class OtherCommand : public Tavo::AppScriptCommands::AppCommandBase {
  public:
    OtherCommand() {
        RegisterCommandInfo("Other", L"Another command.");
        Tavo::AppScriptCommands::DeclareArguments(this, {});
    }

  protected:
    void RunImpl() override {}
};

}  // namespace TavoTest
