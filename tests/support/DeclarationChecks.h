/*
 * Compares what a command class reports about itself with an expected Declaration.
 * ExpectDeclaration builds a command through the make function, checks its name, description and
 * arguments, then passes its inputs in order and its result, if one is expected, to
 * ExpectProperty. Mismatches are reported through GoogleTest and nothing is returned.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CommandHarness.h"
#include "ZELCommands/CommandBase.h"
#include "ZELCommandsHost/CommandAccess.h"
#include "ZELCommandsHost/PropertyAccess.h"
#include "ZELCommandsHost/StrongTypeName.h"

namespace TavoTest {

// The texts that a command declares for one property.
struct PropertyTexts {
    std::string name;
    std::wstring description;
    std::string type;
    // Compared for the result as well as for inputs, so an entry that leaves it out expects
    // Required.
    ZELCommandsNamespace::PropertyImplBase::ArgRequirement requirement =
        ZELCommandsNamespace::CommandBase::Required;
};

// Everything a command class declares about itself.
struct Declaration {
    std::shared_ptr<ZELCommandsNamespace::CommandBase> (*make)();
    std::string name;
    std::wstring description;
    std::vector<PropertyTexts> inputs;
    std::optional<PropertyTexts> result;
    std::vector<std::string> arguments;
};

inline void ExpectProperty(const ZELCommandsNamespace::PropertyBase& property,
                           const PropertyTexts& expected,
                           ZELCommandsNamespace::PropertyImplBase::InOutType direction) {
    using ZELCommandsNamespace::CommandBase;
    const auto impl = ZELCommandsNamespace::PropertyBase::GetImplsPtr(property);
    // A fatal assertion leaves only this function, so the caller still goes on to the next
    // property.
    ASSERT_NE(impl, nullptr);
    EXPECT_EQ(impl->GetName(), expected.name);
    EXPECT_EQ(impl->GetDescription(), expected.description);
    EXPECT_EQ(GetDetailedDescription(*impl), CommandBase::EMPTY_DETAILED_DESCRIPTION);
    EXPECT_STREQ(GetTypeName(impl->GetStrongType()), expected.type.c_str());
    EXPECT_EQ(GetDirection(*impl), direction);
    EXPECT_EQ(GetRequirement(*impl), expected.requirement);
}

// Checks a fresh object of the class against its expected declaration, letter
// for letter: script users see these texts and call the command by them.
inline void ExpectDeclaration(const Declaration& expected) {
    using ZELCommandsNamespace::CommandBase;
    // Adds the command's name to failures reported below, including those from ExpectProperty.
    SCOPED_TRACE(expected.name);
    const std::shared_ptr<CommandBase> command = expected.make();
    const auto& info = command->GetReflectionInfo();
    EXPECT_EQ(command->GetName(), expected.name);
    EXPECT_EQ(GetDescription(info), expected.description);
    EXPECT_THAT(GetArguments(info), testing::ElementsAreArray(expected.arguments));

    bool anyOptional = false;
    // Stops here on a different count, because the loop uses one index for both lists.
    ASSERT_EQ(GetProperties(info).size(), expected.inputs.size());
    for (std::size_t i = 0; i < expected.inputs.size(); ++i) {
        ExpectProperty(GetProperties(info)[i], expected.inputs[i], CommandBase::In);
        anyOptional |= expected.inputs[i].requirement == CommandBase::Optional;
    }
    // The expected flag is derived from the inputs: one Optional among them makes it true, and no
    // inputs at all make it false.
    EXPECT_EQ(info.ContainsOptionalProperties(), anyOptional);

    if (expected.result) {
        // Must be fatal, since the next line dereferences the pointer.
        ASSERT_NE(GetReturnValue(info), nullptr);
        ExpectProperty(*GetReturnValue(info), *expected.result, CommandBase::Out);
    } else {
        EXPECT_EQ(GetReturnValue(info), nullptr);
    }
}

}  // namespace TavoTest
