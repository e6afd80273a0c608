#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CommandHarness.h"
#include "GetPickRayEvent.h"
#include "RecordingCore.h"
#include "ZELCommandsHost/CommandAccess.h"

namespace {

using namespace TavoTest;
using Tavo::AppScriptCommands::GetPickRayEvent;
using Journal = std::vector<std::string>;

ZELVizCore::Ray SampleRay() {
    ZELVizCore::Ray ray;
    ray.origin[0] = 0.1f;
    ray.origin[1] = -2.5f;
    ray.origin[2] = 3.0f;
    ray.direction[0] = 0.0f;
    ray.direction[1] = 1e-30f;
    ray.direction[2] = -1.0f;
    ray.parameter = 0.1;
    return ray;
}

std::vector<double> NumbersOf(const GetPickRayEvent& command) {
    const ZELCommandsNamespace::WeakValue result = ResultOf(command);
    std::vector<double> numbers;
    for (const auto& element : result.AsArray()) {
        numbers.push_back(element.AsNumber());
    }
    return numbers;
}

TEST(GetPickRayEventTest, ReturnsTheSevenNumbersInStorageOrder) {
    RecordingCore core;
    core.answers.hasPickRay = true;
    core.answers.pickRay = SampleRay();
    GetPickRayEvent command;
    RunCommand(command);
    const std::vector<double> numbers = NumbersOf(command);
    EXPECT_EQ(numbers, (std::vector<double>{static_cast<double>(0.1f), -2.5, 3.0, 0.0,
                                            static_cast<double>(1e-30f), -1.0, 0.1}));
    // The float nearest to one tenth arrives as itself, not as the double
    // nearest to one tenth; the final double is never squeezed through a float.
    ASSERT_EQ(numbers.size(), 7u);
    EXPECT_NE(numbers[0], 0.1);
    EXPECT_EQ(numbers[6], 0.1);
    EXPECT_EQ(core.Journal(), (Journal{"GetActiveSession", "GetPickRay(0)"}));
}

TEST(GetPickRayEventTest, EachRunStartsFromAnEmptyResult) {
    RecordingCore core;
    GetPickRayEvent command;
    struct Step {
        bool hasRay;
        std::size_t expectedSize;
    };
    // No ray gives an empty list, never zeros and never an earlier ray.
    const Step steps[] = {{false, 0}, {true, 7}, {true, 7}, {false, 0}};
    for (const Step& step : steps) {
        core.answers.hasPickRay = step.hasRay;
        core.answers.pickRay = SampleRay();
        RunCommand(command);
        EXPECT_EQ(NumbersOf(command).size(), step.expectedSize);
    }
}

}  // namespace
