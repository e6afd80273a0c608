/*
 * Checks which calls ClearDocument makes on its core, and in which order, with a RecordingCore
 * that journals each call. The normal run saves the camera flag and turns it off, checks the
 * tessellation settings, clears the document and then puts the flag back. The tests change the
 * core's answers, or make one call fail, and mostly compare the whole journal, so an extra call
 * fails a test just as a missing one does.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClearDocument.h"
#include "CommandHarness.h"
#include "RecordingCore.h"
#include "ZELCommandsHost/CommandAccess.h"

namespace {

using Journal = std::vector<std::string>;
using Tavo::AppScriptCommands::ClearDocument;
using TavoTest::Joined;
using TavoTest::RecordingCore;
using TavoTest::RunExpectingError;

// These pieces are joined into full journals. They fit a core whose camera flag starts as true,
// which is what the tests using them leave it at; kCameraBack ends in SetCameraFlag(true) for that
// reason.
const Journal kCameraOff{"GetView3D", "GetCamera", "GetCameraFlag", "SetCameraFlag(false)"};
const Journal kClear{"ClearContent", "NewDocument", "NotifyContentChanged"};
const Journal kCameraBack{"GetCamera", "CameraOperationB", "SetCameraFlag(true)"};
const std::string kWarning =
    "LogWarningMessage(Non-default tessellation parameters are being used.   To reset, please "
    "run the command View.setTessellationParameters()., 0)";

TEST(ClearDocumentTest, WithDefaultsClearsInOrderAndPutsTheCameraFlagBack) {
    // Both starting values are needed: a flag that was false must come back as false, not simply
    // be switched on.
    for (const bool flag : {true, false}) {
        SCOPED_TRACE(flag);
        RecordingCore core;
        core.answers.cameraFlag = flag;
        ClearDocument command;
        RunCommand(command);
        const std::string restore = flag ? "SetCameraFlag(true)" : "SetCameraFlag(false)";
        EXPECT_EQ(
            core.Journal(),
            (Journal{"GetActiveSession", "GetView3D", "GetCamera", "GetCameraFlag",
                     "SetCameraFlag(false)", "GetContentRenderer", "GetTesselationSag",
                     "GetTesselationStep", "GetTesselationMaxAngle", "ClearContent", "NewDocument",
                     "NotifyContentChanged", "GetCamera", "CameraOperationB", restore}));
        EXPECT_EQ(core.answers.cameraFlag, flag);
    }
}

// The settings are asked in the order sag, step, maximum angle, and the first one that is not
// default stops the asking. With sag default and step not, the journal shows two questions and the
// warning, and the angle is never read. When all three differ there is still just one warning.
TEST(ClearDocumentTest, FirstNonDefaultTessellationParameterEndsTheCheckWithOneWarning) {
    struct Case {
        bool sag, step, maxAngle;
        Journal check;
    };
    const Case cases[] = {
        {false, true, true, {"GetTesselationSag", kWarning}},
        {false, false, false, {"GetTesselationSag", kWarning}},
        {true, false, true, {"GetTesselationSag", "GetTesselationStep", kWarning}},
        {true,
         true,
         false,
         {"GetTesselationSag", "GetTesselationStep", "GetTesselationMaxAngle", kWarning}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sag << c.step << c.maxAngle);
        RecordingCore core;
        core.answers.sagIsDefault = c.sag;
        core.answers.stepIsDefault = c.step;
        core.answers.maxAngleIsDefault = c.maxAngle;
        ClearDocument command;
        RunCommand(command);
        EXPECT_EQ(core.Journal(), Joined({{"GetActiveSession"},
                                          kCameraOff,
                                          {"GetContentRenderer"},
                                          c.check,
                                          kClear,
                                          kCameraBack}));
    }
}

TEST(ClearDocumentTest, WithoutRendererNothingIsCheckedOrLogged) {
    RecordingCore core;
    core.answers.hasContentRenderer = false;
    // Sag is made non-default so that a check made in spite of the missing renderer would show up
    // as a warning.
    core.answers.sagIsDefault = false;
    ClearDocument command;
    RunCommand(command);
    EXPECT_EQ(
        core.Journal(),
        Joined({{"GetActiveSession"}, kCameraOff, {"GetContentRenderer"}, kClear, kCameraBack}));
}

// The camera is looked up again after clearing, not remembered. That is why a provider without a
// camera shows GetCamera both before and after, while the cases without a provider show it in
// neither place.
TEST(ClearDocumentTest, WithoutCameraTheDocumentIsStillClearedWithNoCameraCall) {
    struct Case {
        std::string label;
        void (*setUp)(RecordingCore::Answers&);
        Journal before;
        Journal after;
    };
    const Case cases[] = {
        {"no view", [](RecordingCore::Answers& a) { a.hasView = false; }, {"GetView3D"}, {}},
        {"view without camera provider",
         [](RecordingCore::Answers& a) { a.viewIsCameraProvider = false; },
         {"GetView3D"},
         {}},
        {"provider without camera",
         [](RecordingCore::Answers& a) { a.hasCamera = false; },
         {"GetView3D", "GetCamera"},
         {"GetCamera"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RecordingCore core;
        c.setUp(core.answers);
        ClearDocument command;
        RunCommand(command);
        EXPECT_EQ(core.Journal(), Joined({{"GetActiveSession"},
                                          c.before,
                                          {"GetContentRenderer", "GetTesselationSag",
                                           "GetTesselationStep", "GetTesselationMaxAngle"},
                                          kClear,
                                          c.after}));
    }
}

// Whatever fails once the flag is off, the flag is back at its saved value
// before the error arrives.
TEST(ClearDocumentTest, ErrorAfterTheFlagWentOffPutsItBackAndPassesOn) {
    // A run without failures supplies the journal from which the failing positions are taken. The
    // non-default sag puts the warning among the calls that get to fail.
    Journal full;
    {
        RecordingCore probe;
        probe.answers.sagIsDefault = false;
        ClearDocument command;
        RunCommand(command);
        full = probe.Journal();
    }
    const Journal expectedFull = Joined({{"GetActiveSession"},
                                         kCameraOff,
                                         {"GetContentRenderer", "GetTesselationSag", kWarning},
                                         kClear,
                                         kCameraBack});
    ASSERT_EQ(full, expectedFull);

    // From the first call after SetCameraFlag(false) up to CameraOperationB.
    for (std::size_t index = 5; index + 1 < full.size(); ++index) {
        SCOPED_TRACE(full[index]);
        RecordingCore core;
        core.answers.sagIsDefault = false;
        core.FailAtCall(index);
        ClearDocument command;
        EXPECT_EQ(RunExpectingError(command), RecordingCore::InjectedErrorText(index));
        // The failing call is journaled too, hence the + 1. For index 8, ClearContent, entries 0
        // to 8 are followed by GetCamera and SetCameraFlag(true), 11 in all: the rest of the
        // clearing and CameraOperationB are skipped, but the flag is still restored.
        Journal expected(full.begin(), full.begin() + static_cast<long>(index) + 1);
        expected.insert(expected.end(), {"GetCamera", "SetCameraFlag(true)"});
        EXPECT_EQ(core.Journal(), expected);
        EXPECT_TRUE(core.answers.cameraFlag);
    }
}

TEST(ClearDocumentTest, FailuresWhileTheFlagIsNotOffLeaveItAlone) {
    // GetCameraFlag and SetCameraFlag(false) come before the flag is off; the
    // final SetCameraFlag is the restore itself and is not tried again.
    for (const std::size_t index : {3u, 4u, 14u}) {
        RecordingCore core;
        core.FailAtCall(index);
        ClearDocument command;
        EXPECT_THROW(RunCommand(command), std::runtime_error);
        SCOPED_TRACE(core.Journal().back());
        // The failing call must be the last one recorded: nothing is cleared after an early
        // failure and no restore is attempted.
        EXPECT_EQ(core.Journal().size(), index + 1);
    }
}

}  // namespace
