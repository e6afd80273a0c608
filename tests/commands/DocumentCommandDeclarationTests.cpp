#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppImportLumora.h"
#include "AppOpenLumora.h"
#include "AppSaveLumora.h"
#include "ClearDocument.h"
#include "EnableUpdateOnContentModified.h"
#include "GetContentType.h"
#include "Redo.h"
#include "Undo.h"

namespace {

using namespace Tavo::AppScriptCommands;
using ZELCommandsNamespace::CommandBase;
using ZELCommandsNamespace::PropertyBase;
using ZELCommandsNamespace::PropertyImplBase;

struct PropertyTexts {
    std::string name;
    std::wstring description;
    std::string type;
    PropertyImplBase::ArgRequirement requirement = CommandBase::Required;
};

struct Declaration {
    std::shared_ptr<CommandBase> (*make)();
    std::string name;
    std::wstring description;
    std::vector<PropertyTexts> inputs;
    std::optional<PropertyTexts> result;
    std::vector<std::string> arguments;
};

template <class C>
std::shared_ptr<CommandBase> Make() {
    return std::make_shared<C>();
}

void ExpectProperty(const PropertyBase& property, const PropertyTexts& expected,
                    PropertyImplBase::InOutType direction) {
    const auto impl = PropertyBase::GetImplsPtr(property);
    ASSERT_NE(impl, nullptr);
    EXPECT_EQ(impl->GetName(), expected.name);
    EXPECT_EQ(impl->GetDescription(), expected.description);
    EXPECT_EQ(impl->GetDetailedDescription(), CommandBase::EMPTY_DETAILED_DESCRIPTION);
    EXPECT_STREQ(impl->GetStrongType().GetTypeName(), expected.type.c_str());
    EXPECT_EQ(impl->GetDirection(), direction);
    EXPECT_EQ(impl->GetRequirement(), expected.requirement);
}

// Script users see and call these texts, so each is checked letter for letter.
const Declaration kDeclarations[] = {
    {Make<AppOpenLumora>,
     "Open",
     L"Opens the specified file in Lumora.",
     {{"filename", L"The name of the file to open.", "string"}},
     std::nullopt,
     {"filename"}},
    {Make<AppImportLumora>,
     "Import",
     L"Imports the specified file into the existing document.",
     {{"filename", L"The name of the file to import.", "string"}},
     std::nullopt,
     {"filename"}},
    {Make<AppSaveLumora>,
     "Save",
     L"Saves the current document to the specified filename.",
     {{"filename", L"The filename to save to", "string"}},
     std::nullopt,
     {"filename"}},
    {Make<ClearDocument>,
     "clearDocument",
     L"Clears the contents of the current document and creates a new document.",
     {},
     std::nullopt,
     {}},
    {Make<Undo>,
     "Undo",
     L"Undoes the last modeling operation.",
     {},
     PropertyTexts{"returnValue", L"A success message.", "boolean"},
     {}},
    {Make<Redo>,
     "Redo",
     L"Redoes the last modeling operation.",
     {},
     PropertyTexts{"returnValue", L"A success message.", "boolean"},
     {}},
    {Make<EnableUpdateOnContentModified>,
     "EnableUpdateOnContentModified",
     L"Enables/disables updating the 3D view when the content in the document is modified.",
     {{"enable", L"Enables/disables switch. Default value is true.", "boolean",
       CommandBase::Optional}},
     PropertyTexts{"returnValue", L"Boolean true/false", "boolean"},
     {"enable"}},
    {Make<GetContentType>,
     "GetContentType",
     L"Returns the names of all the contents in the currently active Document.",
     {},
     PropertyTexts{"returnValue", L"The content types in the currently active Document.", "string"},
     {}},
};

TEST(DocumentCommandDeclarationTest, EachCommandDeclaresExactlyItsTexts) {
    for (const Declaration& expected : kDeclarations) {
        SCOPED_TRACE(expected.name);
        const std::shared_ptr<CommandBase> command = expected.make();
        const auto& info = command->GetReflectionInfo();
        EXPECT_EQ(command->GetName(), expected.name);
        EXPECT_EQ(info.GetDescription(), expected.description);
        EXPECT_EQ(info.GetArguments(), expected.arguments);

        bool anyOptional = false;
        ASSERT_EQ(info.GetProperties().size(), expected.inputs.size());
        for (std::size_t i = 0; i < expected.inputs.size(); ++i) {
            ExpectProperty(info.GetProperties()[i], expected.inputs[i], CommandBase::In);
            anyOptional |= expected.inputs[i].requirement == CommandBase::Optional;
        }
        EXPECT_EQ(info.ContainsOptionalProperties(), anyOptional);

        if (expected.result) {
            ASSERT_NE(info.GetReturnValue(), nullptr);
            ExpectProperty(*info.GetReturnValue(), *expected.result, CommandBase::Out);
        } else {
            EXPECT_EQ(info.GetReturnValue(), nullptr);
        }
    }
}

}  // namespace
