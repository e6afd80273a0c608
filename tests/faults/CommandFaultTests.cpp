/*
 * Runs registered commands against a recording core, makes each journaled core call throw in turn
 * and checks that the error arrives unchanged and nothing is left behind. A clean run first yields
 * the journal; the scenario is then repeated once per journal entry with that call failing, and
 * each repeat is compared with the clean run. Commands with hand-written scenarios go through a
 * parameterized test, while a sweep feeds the other non-constructor commands sample values. Both
 * paths share one counter of injected faults, printed when the test environment is torn down.
 */
#include <cstddef>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FaultRun.h"
#include "ModuleExports.h"
#include "TextEncoding.h"
#include "ZELCommandsHost/ModuleAccess.h"

namespace {

using TavoFault::Outcome;
using TavoFault::RunScenario;
using TavoFault::Scenario;
using TavoTest::RecordingCore;
using ZELCommandsNamespace::RegisteredCommand;
using ZELCommandsNamespace::WeakValue;
using ZELCommandsNamespace::ZELStrongModule;
using Answers = RecordingCore::Answers;

// Raised once per injected fault and ahead of the assertions, so a point counts even when its
// checks fail.
std::size_t injectionPoints = 0;

// Prints the figure the reliability summary collects.
class InjectionCount : public ::testing::Environment {
  public:
    void TearDown() override {
        std::cout << "fault injection points exercised: " << injectionPoints << std::endl;
    }
};
// Initializing this constant registers the environment before the tests run. GoogleTest takes
// ownership of the object, so it must not be deleted here.
const auto* const injectionCount = ::testing::AddGlobalTestEnvironment(new InjectionCount);

// Used for failure messages only. Arrays are rendered by recursion, so one holding true and the
// string a reads [true, "a"].
std::string Describe(const WeakValue& value) {
    switch (value.GetKind()) {
        case WeakValue::Kind::Undefined:
            return "undefined";
        case WeakValue::Kind::Null:
            return "null";
        case WeakValue::Kind::Boolean:
            return value.AsBoolean() ? "true" : "false";
        case WeakValue::Kind::Number:
            return std::to_string(value.AsNumber());
        case WeakValue::Kind::String:
            return '"' + TavoCore::Utf16ToUtf8(value.AsString()) + '"';
        case WeakValue::Kind::Array: {
            std::string out = "[";
            for (const WeakValue& element : value.AsArray()) {
                // The text starts as a lone bracket, so a size above 1 means an element has
                // already been written and a comma is due.
                out += (out.size() > 1 ? ", " : "") + Describe(element);
            }
            return out + "]";
        }
    }
    return "?";
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// After a failure a command may only undo what it started: take its listener
// off the controller and put the camera flag back.
bool IsCleanupCall(const std::string& entry) {
    // Either flag value is accepted at this point; whether the flag ends up as it began is checked
    // separately in ExpectCleanFailure.
    return entry == "RemoveListener" || entry == "GetCamera" || StartsWith(entry, "SetCameraFlag(");
}

bool IsHotkeyHandOver(const std::string& entry) {
    return StartsWith(entry, "AddHotkey(") || StartsWith(entry, "RemoveHotkey(");
}

// Everything a run that failed at journaled call `k` must have left as it
// found it, compared with the run of the same scenario without a fault.
void ExpectCleanFailure(const Scenario& scenario, const Outcome& clean, const Outcome& faulted,
                        std::size_t k) {
    ++injectionPoints;
    // k must be a valid index into the clean journal, which the loop in InjectEveryCall
    // guarantees.
    const std::string& failed = clean.journal[k];
    SCOPED_TRACE(scenario.label + ": call " + std::to_string(k) + " (" + failed + ") throws");

    // Type and text both have to match the error injected for this very k, so a command that
    // swallows, wraps or rewords it fails here.
    EXPECT_TRUE(faulted.threw && faulted.threwRuntimeError &&
                faulted.errorText == RecordingCore::InjectedErrorText(k))
        << "the core's error did not arrive unchanged; got: " << faulted.errorText;

    // The failing call is journaled too, at index k. ASSERT leaves the function when the journal
    // is shorter, which protects the indexing below.
    ASSERT_GT(faulted.journal.size(), k);
    // Includes k itself: if the runs differed earlier, the fault would have hit another call than
    // the one named in the trace.
    for (std::size_t i = 0; i <= k; ++i) {
        EXPECT_EQ(faulted.journal[i], clean.journal[i]) << "the run diverged before the fault";
    }
    for (std::size_t i = k + 1; i < faulted.journal.size(); ++i) {
        EXPECT_TRUE(IsCleanupCall(faulted.journal[i]))
            << "work went on after the failure: " << faulted.journal[i];
    }

    // A RemoveListener that itself fails is the one case the command cannot mend.
    if (failed != "RemoveListener") {
        EXPECT_EQ(faulted.listenersLeft, 0u) << "a listener is left on the controller";
    }

    // Counted from the faulted journal, so a call that throws is included. If AddHotkey is call k
    // and the only such entry, one hotkey must count as taken over even though the call failed.
    std::size_t handOvers = 0;
    for (const std::string& entry : faulted.journal) {
        handOvers += IsHotkeyHandOver(entry) ? 1 : 0;
    }
    EXPECT_EQ(faulted.hotkeysTakenOver, handOvers)
        << "a hotkey was handed over twice or not at all";
    // While the core exists, the hotkeys alive must be just those it took. One that was created
    // but never handed over has to be gone already.
    EXPECT_EQ(faulted.hotkeysAliveWithCore, static_cast<long>(faulted.hotkeysTakenOver))
        << "a hotkey that was not handed over is still alive";
    EXPECT_EQ(faulted.hotkeysAliveAfterCore, 0) << "a hotkey outlived the core";

    // Putting the flag back cannot succeed when that very call is the one that fails.
    const std::string restoringCall =
        std::string("SetCameraFlag(") + (faulted.cameraFlagBefore ? "true" : "false") + ")";
    // With the flag true at the start, only a failing SetCameraFlag(true) is excused. If
    // SetCameraFlag(false) throws, the flag must still read true afterwards.
    if (failed != restoringCall) {
        EXPECT_EQ(faulted.cameraFlagAfter, faulted.cameraFlagBefore)
            << "the camera flag was left changed";
    }

    // Equal sizes are required before the loop indexes both lists, so this check stops the
    // function instead of merely reporting.
    ASSERT_EQ(faulted.inputsAfter.size(), faulted.inputsBefore.size());
    for (std::size_t i = 0; i < faulted.inputsBefore.size(); ++i) {
        EXPECT_TRUE(faulted.inputsAfter[i] == faulted.inputsBefore[i])
            << "input " << scenario.inputs[i].first << " changed to "
            << Describe(faulted.inputsAfter[i]);
    }
    // Checked only where the scenario names a result; the hotkey scenarios expect false, the
    // others leave it open.
    if (scenario.resultAfterFailure) {
        EXPECT_TRUE(faulted.result == *scenario.resultAfterFailure)
            << "result after failure: " << Describe(faulted.result);
    }
}

// Runs the scenario once to learn its calls, then once per call with that
// call failing.
void InjectEveryCall(const RegisteredCommand& registration, const Scenario& scenario) {
    // Without a call number nothing is injected. This run may still end in an error, as a scenario
    // with a failing load can, so the trace below states how it went.
    const Outcome clean = RunScenario(registration, scenario, std::nullopt);
    SCOPED_TRACE(registration.name +
                 " clean run: " + (clean.threw ? "failed with " + clean.errorText : "succeeded"));
    // The clean run has to balance as well, whether it succeeded or failed, since the faulted runs
    // are held against it.
    EXPECT_EQ(clean.listenersLeft, 0u);
    EXPECT_EQ(clean.hotkeysAliveAfterCore, 0);
    EXPECT_EQ(clean.cameraFlagAfter, clean.cameraFlagBefore);
    // A journal of 5 calls leads to 5 further runs. The same k selects the call to fail and tells
    // the check which error to expect.
    for (std::size_t k = 0; k < clean.journal.size(); ++k) {
        ExpectCleanFailure(scenario, clean, RunScenario(registration, scenario, k), k);
    }
}

// Created on first use and kept until the program ends, so references to its registrations stay
// valid across tests.
const ZELStrongModule& Module() {
    static const std::shared_ptr<ZELStrongModule> module = CreateAndInitAppScriptStrongCommands();
    return *module;
}

WeakValue Text(const std::wstring& text) {
    return WeakValue(text);
}

const WeakValue kFalse(false);

void WithWarnings(Answers& a) {
    a.loadWarnings = {L"first warning", L"second warning"};
}

// The ways through each command whose failures matter most: the loads with
// their listener and camera, the clearing with its camera flag, and the
// hotkeys with their hand-over.
const std::map<std::string, std::vector<Scenario>>& Scenarios() {
    // Keyed by registered command name. The sweep below skips every name found here, so a new key
    // must also be added to the instantiated values, or neither test covers that command.
    static const std::map<std::string, std::vector<Scenario>> scenarios = {
        {"Open",
         {
             {"load with warnings and camera", {{"filename", Text(L"model.obj")}}, WithWarnings},
             {"load that moves the view itself",
              {{"filename", Text(L"model.obj")}},
              [](Answers& a) {
                  a.eventsDuringLoad = {1, std::nullopt, 3};
              }},
             {"failed load with warnings",
              {{"filename", Text(L"broken.obj")}},
              [](Answers& a) {
                  WithWarnings(a);
                  a.loadResult = false;
                  a.loadError = L"cannot read";
              }},
             {"load that leaves no content",
              {{"filename", Text(L"empty.obj")}},
              [](Answers& a) { a.contentAfterLoad = false; }},
             {"camera flag off before",
              {{"filename", Text(L"model.obj")}},
              [](Answers& a) { a.cameraFlag = false; }},
         }},
        {"Import",
         {
             {"import with warnings and camera",
              {{"filename", Text(L"part.obj")}},
              [](Answers& a) {
                  // The import cases set this themselves, except the last one, which changes no
                  // answer and stands for the empty document.
                  a.hasContent = true;
                  WithWarnings(a);
              }},
             {"import that moves the view itself",
              {{"filename", Text(L"part.obj")}},
              [](Answers& a) {
                  a.hasContent = true;
                  a.eventsDuringLoad = {6};
              }},
             {"failed import",
              {{"filename", Text(L"broken.obj")}},
              [](Answers& a) {
                  a.hasContent = true;
                  WithWarnings(a);
                  a.loadResult = false;
              }},
             {"import into an empty document", {{"filename", Text(L"part.obj")}}, nullptr},
         }},
        {"clearDocument",
         {
             {"non-default tessellation", {}, [](Answers& a) { a.sagIsDefault = false; }},
             {"default tessellation", {}, nullptr},
             {"camera flag off before", {}, [](Answers& a) { a.cameraFlag = false; }},
             {"view without camera", {}, [](Answers& a) { a.viewIsCameraProvider = false; }},
         }},
        {"SetHotkey",
         {
             {"bind",
              {{"hotkey", Text(L"Ctrl-Z")}, {"function", Text(L"App.undo()")}},
              nullptr,
              kFalse},
             {"bind without controller",
              {{"hotkey", Text(L"Ctrl-Alt-T")}, {"function", Text(L"View.top()")}},
              [](Answers& a) { a.hasController = false; },
              kFalse},
         }},
        {"UnsetHotkey",
         {
             {"unbind", {{"hotkey", Text(L"Ctrl-Z")}}, nullptr, kFalse},
             {"unbind without controller",
              {{"hotkey", Text(L"Shift-F5")}},
              [](Answers& a) { a.hasController = false; },
              kFalse},
         }},
    };
    return scenarios;
}

class CommandFaultTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CommandFaultTest, EveryCoreCallFailingLeavesNothingBehind) {
    // A command that is not registered is reported as skipped, not failed.
    const RegisteredCommand* registration = FindCommand(Module(), GetParam());
    if (registration == nullptr) {
        GTEST_SKIP() << GetParam() << " is not registered yet";
    }
    for (const Scenario& scenario : Scenarios().at(GetParam())) {
        const Outcome clean = RunScenario(*registration, scenario, std::nullopt);
        // With an empty journal InjectEveryCall would have nothing to inject and would pass
        // without testing any failure, so that case is caught here.
        EXPECT_FALSE(clean.journal.empty()) << scenario.label << " reaches no core call";
        InjectEveryCall(*registration, scenario);
    }
}

// Each name must be a key of Scenarios(), because the test looks it up with at(), which throws for
// an unknown key.
INSTANTIATE_TEST_SUITE_P(Commands, CommandFaultTest,
                         ::testing::Values("Open", "Import", "clearDocument", "SetHotkey",
                                           "UnsetHotkey"));

// Every other registered command gets sample inputs of its property types and
// the same treatment, so that a command registered later is covered too.
TEST(CommandFaultSweep, EveryRegisteredCommandPassesCoreErrorsOnCleanly) {
    std::size_t swept = 0;
    for (const RegisteredCommand& registration : GetCommands(Module())) {
        if (registration.isConstructor || Scenarios().count(registration.name) != 0) {
            continue;
        }
        // The core's answers are left unaltered and no result is named, so the sweep checks
        // errors, cleanup and inputs but not the value after a failure.
        Scenario scenario{"sample inputs", {}, nullptr, std::nullopt};
        for (const ZELCommandsNamespace::PropertyInfo& property : registration.properties) {
            // Every property gets a value matching its declared type, in the order of
            // registration.
            scenario.inputs.emplace_back(property.name, TavoFault::SampleValueOf(*property.type));
        }
        SCOPED_TRACE(registration.name);
        InjectEveryCall(registration, scenario);
        ++swept;
    }
    // Guards against a loop that skipped everything, which would otherwise pass without having
    // tested a command.
    EXPECT_GT(swept, 0u) << "the module registers no command";
}

}  // namespace
