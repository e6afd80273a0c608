#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RecordingCore.h"
#include "ZELCommands/ZELStrongModule.h"
#include "ZELCommandsHost/ModuleAccess.h"
#include "ZELCommandsHost/WeakValue.h"

namespace TavoFault {

using ZELCommandsNamespace::WeakValue;

// One way of running a command: its input values and what the core answers.
struct Scenario {
    std::string label;
    std::vector<std::pair<std::string, WeakValue>> inputs;
    std::function<void(TavoTest::RecordingCore::Answers&)> setUp;
    // The result a failed run must leave, when the command has one.
    std::optional<WeakValue> resultAfterFailure = std::nullopt;
};

// What one run left behind, read before and after the core went away.
struct Outcome {
    bool threw = false;
    bool threwRuntimeError = false;  // exactly std::runtime_error, not a subclass
    std::string errorText;
    std::vector<std::string> journal;
    std::size_t listenersLeft = 0;
    std::size_t hotkeysTakenOver = 0;
    long hotkeysAliveWithCore = 0;   // beyond those alive before the run
    long hotkeysAliveAfterCore = 0;  // beyond those alive before the run
    bool cameraFlagBefore = false;
    bool cameraFlagAfter = false;
    std::vector<WeakValue> inputsBefore;  // read back right after they were set
    std::vector<WeakValue> inputsAfter;
    WeakValue result;
};

// Makes a fresh command through `registration`'s factory, sets the scenario's
// inputs through the properties, and runs it against a fresh recording core;
// with `failAt` set, that journaled call throws.
Outcome RunScenario(const ZELCommandsNamespace::RegisteredCommand& registration,
                    const Scenario& scenario, std::optional<std::size_t> failAt);

// A plausible value of each property type, for commands without a scenario.
WeakValue SampleValueOf(const ZELCommandsNamespace::StrongTypeBase& type);

}  // namespace TavoFault
