/*
 * Runs one command against a recording core that can be made to throw at a chosen call, and
 * gathers what the run left behind. Inputs are set and read back through the command's properties,
 * so the readings before and after the run are taken the same way. Core and command live in an
 * inner block, which lets the hotkeys still alive be counted once beside them and once after both
 * are gone.
 */
#include "FaultRun.h"

#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "TavoCore/Hotkey.h"
#include "TavoCoreHost/HotkeyAccess.h"
#include "ZELCommands/CommandBase.h"
#include "ZELCommandsHost/CommandAccess.h"
#include "ZELCommandsHost/ModuleAccess.h"
#include "ZELCommandsHost/StrongTypeName.h"

namespace TavoFault {
namespace {

using ZELCommandsNamespace::CommandBase;
using ZELCommandsNamespace::PropertyBase;
using ZELCommandsNamespace::WeakValuePtr;

long LiveHotkeys() {
    return static_cast<long>(TavoCore::HotkeyAccess::LiveCount());
}

WeakValue Read(const PropertyBase& property) {
    WeakValuePtr value;
    PropertyBase::GetImplsPtr(property)->GetInto(value);
    return value ? *value : WeakValue();
}

std::vector<WeakValue> ReadInputs(const CommandBase& command, const Scenario& scenario) {
    std::vector<WeakValue> values;
    // Each input name must exist on the command, as the found property is dereferenced at once.
    // RunScenario's input loop has already thrown for a missing one.
    for (const auto& input : scenario.inputs) {
        values.push_back(Read(*FindProperty(command.GetReflectionInfo(), input.first)));
    }
    return values;
}

}  // namespace

Outcome RunScenario(const ZELCommandsNamespace::RegisteredCommand& registration,
                    const Scenario& scenario, std::optional<std::size_t> failAt) {
    Outcome outcome;
    const long hotkeysBefore = LiveHotkeys();
    {
        TavoTest::RecordingCore core;
        if (scenario.setUp) {
            scenario.setUp(core.answers);
        }
        outcome.cameraFlagBefore = core.answers.cameraFlag;

        std::shared_ptr<CommandBase> command = registration.factory();
        for (const auto& input : scenario.inputs) {
            const PropertyBase* property = FindProperty(command->GetReflectionInfo(), input.first);
            if (property == nullptr || !PropertyBase::GetImplsPtr(*property)->SetFrom(
                                           std::make_shared<const WeakValue>(input.second))) {
                // Thrown outside the try block below, so a scenario that does not fit ends the
                // call instead of being recorded as the command's own failure.
                throw std::logic_error("scenario input " + input.first + " does not fit " +
                                       registration.name);
            }
        }
        outcome.inputsBefore = ReadInputs(*command, scenario);

        // Armed only after the inputs are set and read, so no fault is pending during the
        // preparation.
        if (failAt) {
            core.FailAtCall(*failAt);
        }
        try {
            RunCommand(*command);
        } catch (const std::exception& error) {
            outcome.threw = true;
            // typeid looks at the thrown object's real class: a std::overflow_error gives false
            // here, although it derives from std::runtime_error.
            outcome.threwRuntimeError = typeid(error) == typeid(std::runtime_error);
            outcome.errorText = error.what();
        } catch (...) {
            outcome.threw = true;
            outcome.errorText = "(not a standard exception)";
        }

        outcome.journal = core.Journal();
        outcome.listenersLeft = core.RegisteredListeners();
        outcome.hotkeysTakenOver = core.HotkeysTakenOver();
        outcome.hotkeysAliveWithCore = LiveHotkeys() - hotkeysBefore;
        outcome.cameraFlagAfter = core.answers.cameraFlag;
        outcome.inputsAfter = ReadInputs(*command, scenario);
        outcome.result = *command->GetWeakReturnValue();
    }
    // With 2 hotkeys alive before the run and 3 now, this gives 1: one outlived both command and
    // core.
    outcome.hotkeysAliveAfterCore = LiveHotkeys() - hotkeysBefore;
    return outcome;
}

WeakValue SampleValueOf(const ZELCommandsNamespace::StrongTypeBase& type) {
    const std::string name = GetTypeName(type);
    if (name == "boolean") {
        return WeakValue(true);
    }
    if (name == "string[]") {
        return WeakValue(WeakValue::Array{WeakValue(std::wstring(L"first")),
                                          WeakValue(std::wstring(L"second"))});
    }
    if (name == "number[]") {
        return WeakValue(WeakValue::Array{WeakValue(1.0), WeakValue(2.0)});
    }
    return WeakValue(std::wstring(L"sample.txt"));
}

}  // namespace TavoFault
