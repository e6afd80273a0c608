/*
 * Runs the open and import commands against a recording core and compares the journal of core
 * calls, the error texts and the number of listeners left behind. What the two commands share is
 * tested once and run for both: a LoadCommand value supplies the entries in which they differ, and
 * the fixture joins these with the common stretches into the expected journal. A command is never
 * handed its core, so a test sets up the core first and then makes and runs the command. The plain
 * tests at either end spell out a whole journal or text for one command, independent of the
 * fixture's helpers.
 */
#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppImportLumora.h"
#include "AppOpenLumora.h"
#include "CommandHarness.h"
#include "RecordingCore.h"
#include "ZELCommandsHost/CommandAccess.h"

namespace {

using Journal = std::vector<std::string>;
using Tavo::AppScriptCommands::AppImportLumora;
using Tavo::AppScriptCommands::AppOpenLumora;
using TavoTest::Joined;
using TavoTest::Make;
using TavoTest::RecordingCore;
using TavoTest::RunExpectingError;
using ZELCommandsNamespace::CommandBase;

// What tells the two load commands apart in their journals and texts.
struct LoadCommand {
    std::string label;
    // Makes a new command on each call, so a test can run several cases without state carried over
    // from an earlier run.
    std::shared_ptr<CommandBase> (*make)();
    // Calls before PrepareContentChange.
    Journal before;
    std::string loadEntry;  // for the file "scene.lum"
    std::string warningHeader;
    Journal cameraCalls;       // with the camera flag initially true
    std::string confirmation;  // with the long content ids "Mesh"
    // Ends in a line feed, and the core's text follows directly. When the core gives no text, the
    // prefix alone is the whole error.
    std::string failurePrefix;
};

// Names the case in failure reports instead of dumping its bytes.
void PrintTo(const LoadCommand& load, std::ostream* out) {
    *out << load.label;
}

// Open asks only for the session before it prepares the change. With a camera it reads the flag,
// switches it off for operations A and C, puts it back, and then runs B and C with the flag
// restored.
const LoadCommand kOpen{
    "Open",
    Make<AppOpenLumora>,
    {"GetActiveSession"},
    "LoadFile(scene.lum, open=true)",
    "LogWarningMessage(\nApp.open completed with the following warnings:, 0)",
    {"GetCameraFlag", "SetCameraFlag(false)", "CameraOperationA", "CameraOperationC",
     "SetCameraFlag(true)", "CameraOperationB", "CameraOperationC"},
    "PrintMessage(open! (as Mesh Document))",
    "\"App.open\" has failed :\n",
};

// Import looks for content before PrepareContentChange, so a refusal comes while nothing has been
// touched yet. Its camera part is a single operation and leaves the flag alone.
const LoadCommand kImport{
    "Import",
    Make<AppImportLumora>,
    {"GetActiveSession", "Document", "HasContent"},
    "LoadFile(scene.lum, open=false)",
    "LogWarningMessage(\nApp.import completed with the following warnings:, 0)",
    {"CameraOperationC"},
    "PrintMessage(Imported into the existing Mesh Document.)",
    "\"App.import\" has failed :\n",
};

// Gives each test a core with content and a command whose file name is already set. The helpers
// return stretches of the expected journal in call order: Start, ContentCheck, the notification,
// Camera, Confirm. A test leaves out or replaces the stretch that its condition changes.
class LoadCommandTest : public ::testing::TestWithParam<LoadCommand> {
  protected:
    LoadCommandTest() {
        // An import needs content to add to; an open does not look.
        core.answers.hasContent = true;
        TavoTest::SetInput(*command, "filename", TavoTest::Str(L"scene.lum"));
    }

    const LoadCommand& load() const { return GetParam(); }

    // Everything up to and including the load call. Three entries stand between `before` and the
    // load entry, so that entry has index before.size() + 3: 4 for open, 6 for import.
    Journal Start() const {
        return Joined({load().before,
                       {"PrepareContentChange", "GetController", "AddListener", load().loadEntry}});
    }
    // The look at the document after the load. For import it is the second one, since the first
    // already stands in `before`.
    static Journal ContentCheck() { return {"Document", "HasContent"}; }
    Journal Camera() const { return Joined({{"GetView3D", "GetCamera"}, load().cameraCalls}); }
    // RemoveListener comes last, so the listener is still registered while the confirmation is
    // printed.
    Journal Confirm() const {
        return {"Document", "GetContentIdsLong", load().confirmation, "RemoveListener"};
    }

    // Must stay declared before `command`: members are built in this order and destroyed in
    // reverse, so the core exists for the command's whole life.
    RecordingCore core;
    std::shared_ptr<CommandBase> command = GetParam().make();
};

TEST_P(LoadCommandTest, SuccessfulLoadRunsTheWholeSequenceAndLeavesNoListener) {
    RunCommand(*command);
    EXPECT_EQ(core.Journal(),
              Joined({Start(), ContentCheck(), {"NotifyContentChanged"}, Camera(), Confirm()}));
    EXPECT_EQ(core.RegisteredListeners(), 0u);
    // Open has switched the flag off and on again by now; import never set it. Both must end with
    // the initial true.
    EXPECT_TRUE(core.answers.cameraFlag);
}

TEST(OpenTest, FullJournalRestoresTheCameraFlagAsItWas) {
    // Both values are needed: with true alone, a command that always switched the flag on at the
    // end would pass too. With false the journal holds SetCameraFlag(false) twice, once to switch
    // off and once to restore.
    for (const bool flag : {true, false}) {
        SCOPED_TRACE(flag);
        RecordingCore core;
        core.answers.cameraFlag = flag;
        const std::string restore = flag ? "SetCameraFlag(true)" : "SetCameraFlag(false)";
        AppOpenLumora command;
        TavoTest::SetInput(command, "filename", TavoTest::Str(L"scene.lum"));
        RunCommand(command);
        EXPECT_EQ(core.Journal(), (Journal{"GetActiveSession",
                                           "PrepareContentChange",
                                           "GetController",
                                           "AddListener",
                                           "LoadFile(scene.lum, open=true)",
                                           "Document",
                                           "HasContent",
                                           "NotifyContentChanged",
                                           "GetView3D",
                                           "GetCamera",
                                           "GetCameraFlag",
                                           "SetCameraFlag(false)",
                                           "CameraOperationA",
                                           "CameraOperationC",
                                           restore,
                                           "CameraOperationB",
                                           "CameraOperationC",
                                           "Document",
                                           "GetContentIdsLong",
                                           "PrintMessage(open! (as Mesh Document))",
                                           "RemoveListener"}));
        EXPECT_EQ(core.answers.cameraFlag, flag);
    }
}

TEST(ImportTest, FullJournalCallsOneCameraOperationAndLoadsWithoutOpening) {
    RecordingCore core;
    core.answers.hasContent = true;
    // Differs from the "Mesh" of the shared cases, which shows that the confirmation is built from
    // the document's ids and is not a fixed text.
    core.answers.contentIdsLong = L"Mesh and Points";
    AppImportLumora command;
    TavoTest::SetInput(command, "filename", TavoTest::Str(L"part.lum"));
    RunCommand(command);
    EXPECT_EQ(core.Journal(),
              (Journal{"GetActiveSession", "Document", "HasContent", "PrepareContentChange",
                       "GetController", "AddListener", "LoadFile(part.lum, open=false)", "Document",
                       "HasContent", "NotifyContentChanged", "GetView3D", "GetCamera",
                       "CameraOperationC", "Document", "GetContentIdsLong",
                       "PrintMessage(Imported into the existing Mesh and Points Document.)",
                       "RemoveListener"}));
}

// Each kind decides by itself: one event of kind 2, 3, 4 or 6 is enough to skip the camera, and a
// later harmless one does not undo that, as {6, 1} shows. The neighbouring kinds 0, 1, 5, 7, 8 and
// -1 and a null event have no effect.
TEST_P(LoadCommandTest, ControllerEventsOfKinds2346LeaveTheCameraAlone) {
    struct Case {
        std::vector<std::optional<int>> events;
        bool cameraRuns;
    };
    const Case cases[] = {
        {{}, true},
        {{3}, false},
        {{2}, false},
        {{4}, false},
        {{6}, false},
        {{1, 5}, true},
        {{0, 7, -1, 8}, true},
        {{std::nullopt}, true},
        {{std::nullopt, 3}, false},
        {{6, 1}, false},
    };
    for (const Case& c : cases) {
        // Hides the fixture's core. Core and command are both new for each case, because an event
        // seen in one run still counts in the next: after {3}, the case {1, 5} would find the
        // camera skipped.
        RecordingCore core;
        core.answers.hasContent = true;
        core.answers.eventsDuringLoad = c.events;
        auto fresh = load().make();
        TavoTest::SetInput(*fresh, "filename", TavoTest::Str(L"scene.lum"));
        RunCommand(*fresh);

        // Events arrive while the file loads, so their entries stand between the load entry and
        // the content check. The events {null, 3} become DeliverEvent(null), DeliverEvent(3).
        Journal delivered;
        for (const auto& kind : c.events) {
            delivered.push_back(kind ? "DeliverEvent(" + std::to_string(*kind) + ")"
                                     : "DeliverEvent(null)");
        }
        // Skipping the camera drops the whole stretch, GetView3D and GetCamera included, while the
        // notification and the confirmation stay.
        const Journal expected = Joined({Start(),
                                         delivered,
                                         ContentCheck(),
                                         {"NotifyContentChanged"},
                                         c.cameraRuns ? Camera() : Journal{},
                                         Confirm()});
        EXPECT_EQ(core.Journal(), expected) << "events: " << testing::PrintToString(c.events);
    }
}

TEST_P(LoadCommandTest, AnEventSeenInOneRunKeepsTheCameraAloneInTheNext) {
    core.answers.eventsDuringLoad = {3};
    RunCommand(*command);
    // The second run hears no event at all, so only what is left from the first can keep the
    // camera alone. Clearing the journal as well limits the comparison to the second run.
    core.answers.eventsDuringLoad.clear();
    core.ClearJournal();
    RunCommand(*command);
    EXPECT_EQ(core.Journal(),
              Joined({Start(), ContentCheck(), {"NotifyContentChanged"}, Confirm()}));
}

TEST_P(LoadCommandTest, WarningsAreLoggedHeaderFirstWhateverTheOutcome) {
    const Journal warnings{load().warningHeader, "LogWarningMessage(unit mismatch, 0)",
                           "LogWarningMessage(face 7 dropped, 0)"};
    // Both rounds use the same core and command, hence the cleared journal. Warnings follow the
    // load directly: before the content check on success, and before the listener is removed on
    // failure.
    for (const bool loaded : {true, false}) {
        SCOPED_TRACE(loaded);
        core.ClearJournal();
        core.answers.loadResult = loaded;
        core.answers.loadWarnings = {L"unit mismatch", L"face 7 dropped"};
        if (loaded) {
            RunCommand(*command);
            EXPECT_EQ(core.Journal(), Joined({Start(),
                                              warnings,
                                              ContentCheck(),
                                              {"NotifyContentChanged"},
                                              Camera(),
                                              Confirm()}));
        } else {
            // The core gives no error text here, so the error is the bare prefix; the warnings go
            // to the log and do not enter it.
            EXPECT_EQ(RunExpectingError(*command), load().failurePrefix);
            EXPECT_EQ(core.Journal(), Joined({Start(), warnings, {"RemoveListener"}}));
        }
    }
}

// A load that reports failure ends the sequence at once: no content check, no
// NotifyContentChanged, no camera call and no confirmation, only the removal of the listener.
TEST_P(LoadCommandTest, FailedLoadRaisesThePrefixAndTheCoreTextAfterRemovingTheListener) {
    core.answers.loadResult = false;
    core.answers.loadError = L"file is truncated";
    EXPECT_EQ(RunExpectingError(*command), load().failurePrefix + "file is truncated");
    EXPECT_EQ(core.Journal(), Joined({Start(), {"RemoveListener"}}));
    EXPECT_EQ(core.RegisteredListeners(), 0u);
}

TEST_P(LoadCommandTest, LoadThatLeavesNoContentCountsAsFailed) {
    // The load itself reports success and import's first look still finds content; only the look
    // after the load finds none. With no text from the core, the error is the prefix alone.
    core.answers.contentAfterLoad = false;
    EXPECT_EQ(RunExpectingError(*command), load().failurePrefix);
    EXPECT_EQ(core.Journal(), Joined({Start(), ContentCheck(), {"RemoveListener"}}));
}

TEST_P(LoadCommandTest, ErrorTextKeepsLatin1AndMarksWiderUnits) {
    core.answers.loadResult = false;
    // U+0100 (whose low byte is a NUL), U+20AC, U+00E9 and a surrogate pair
    // whose low unit ends in 0x0A (a line feed).
    core.answers.loadError = {
        L'x', wchar_t(0x0100), wchar_t(0x20AC), wchar_t(0x00E9), wchar_t(0xD83D), wchar_t(0xDE0A),
        L'y'};
    // Seven units in, seven characters out: x, two marks for U+0100 and U+20AC, the byte E9 kept,
    // a mark for each half of the surrogate pair, y. Cutting each unit to its low byte would
    // instead put a NUL and a line feed into the text.
    EXPECT_EQ(RunExpectingError(*command), load().failurePrefix + "x??\xE9??y");
}

// A NUL inside the name goes to the core with the rest of the name, and the
// core's refusal comes back as the command's failure.
TEST_P(LoadCommandTest, FileNameWithANulReachesTheCoreWhole) {
    core.answers.loadResult = false;
    core.answers.loadError = L"The file name contains a NUL character, so it names no file.";
    // The length is given because a wide string built from the bare literal would end at the NUL:
    // 9 characters of name, the NUL and 3 more make 13.
    TavoTest::SetInput(*command, "filename", TavoTest::Str(std::wstring(L"scene.lum\0old", 13)));
    EXPECT_EQ(
        RunExpectingError(*command),
        load().failurePrefix + "The file name contains a NUL character, so it names no file.");
    std::string entry = load().loadEntry;
    // Puts the NUL and "old" before ", open=", so the expected entry holds the whole name. The
    // length 4 keeps the leading NUL, which would otherwise end the string at once.
    entry.insert(entry.find(", open="), std::string("\0old", 4));
    EXPECT_EQ(core.Journal().at(load().before.size() + 3), entry);
}

TEST_P(LoadCommandTest, MissingSessionPartsSkipTheirStepsAndTheLoadStillSucceeds) {
    struct Case {
        std::string label;
        void (*setUp)(RecordingCore::Answers&);
        Journal camera;  // calls between NotifyContentChanged and the confirmation
    };
    // Each case removes one link of the chain from view to provider to camera, and the calls stop
    // at the missing link. The first two share a journal, because whether a view provides a camera
    // is found out without a recorded call.
    const Case cases[] = {
        {"no view", [](RecordingCore::Answers& a) { a.hasView = false; }, {"GetView3D"}},
        {"view without camera provider",
         [](RecordingCore::Answers& a) { a.viewIsCameraProvider = false; },
         {"GetView3D"}},
        {"provider without camera",
         [](RecordingCore::Answers& a) { a.hasCamera = false; },
         {"GetView3D", "GetCamera"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        core.ClearJournal();
        // Starts from default answers in each round, so the part taken away in the previous case
        // is back. Content has to be set again, or import would refuse.
        RecordingCore::Answers fresh;
        fresh.hasContent = true;
        c.setUp(fresh);
        core.answers = fresh;
        command = load().make();
        TavoTest::SetInput(*command, "filename", TavoTest::Str(L"scene.lum"));
        RunCommand(*command);
        EXPECT_EQ(core.Journal(),
                  Joined({Start(), ContentCheck(), {"NotifyContentChanged"}, c.camera, Confirm()}));
    }
}

// Start and Confirm do not fit here, since both contain listener entries. Without a controller
// there is neither AddListener nor RemoveListener, and the rest of the sequence stays the same.
TEST_P(LoadCommandTest, WithoutControllerTheLoadRunsUnheardAndMovesTheCamera) {
    core.answers.hasController = false;
    // Nobody listens, so even this event cannot keep the camera still.
    core.answers.eventsDuringLoad = {3};
    RunCommand(*command);
    EXPECT_EQ(
        core.Journal(),
        Joined({load().before,
                {"PrepareContentChange", "GetController", load().loadEntry, "DeliverEvent(3)"},
                ContentCheck(),
                {"NotifyContentChanged"},
                Camera(),
                {"Document", "GetContentIdsLong", load().confirmation}}));
}

// Each operation between AddListener and RemoveListener fails in turn; the
// listener must be gone and the very error must arrive.
TEST_P(LoadCommandTest, AnyErrorInsideTheListenedSpanRemovesTheListenerAndPassesOn) {
    // The warning and the event add their entries to the journal, so these calls are made to fail
    // in turn as well. Kind 1 leaves the camera calls in.
    const auto configure = [](RecordingCore& c) {
        c.answers.hasContent = true;
        c.answers.loadWarnings = {L"unit mismatch"};
        c.answers.eventsDuringLoad = {1};
    };
    Journal full;
    {
        // A run without failures records the full sequence, whose entries then serve as the list
        // of points to fail at. The scope ends the probe before the next core is made.
        RecordingCore probe;
        configure(probe);
        auto sample = load().make();
        TavoTest::SetInput(*sample, "filename", TavoTest::Str(L"scene.lum"));
        RunCommand(*sample);
        full = probe.Journal();
    }
    const auto added = std::find(full.begin(), full.end(), "AddListener");
    const auto removed = std::find(full.begin(), full.end(), "RemoveListener");
    ASSERT_NE(added, full.end());
    // RemoveListener must be the very last call, so that the loop below covers everything done
    // while the listener is registered.
    ASSERT_EQ(removed, full.end() - 1);

    // While the open sequence holds the camera flag off, an error puts it back
    // (the flag starts true) before the listener goes.
    const auto flagOff = std::find(full.begin(), full.end(), "SetCameraFlag(false)");
    const auto flagBack =
        flagOff == full.end() ? full.end() : std::find(flagOff, full.end(), "SetCameraFlag(true)");
    // A journal index is also the number of the call to fail. For open, CameraOperationA is entry
    // 15: the expected journal is entries 0 to 15, then SetCameraFlag(true), then RemoveListener.
    for (auto failing = added + 1; failing != removed; ++failing) {
        const std::size_t index = static_cast<std::size_t>(failing - full.begin());
        SCOPED_TRACE(*failing);
        RecordingCore failingCore;
        configure(failingCore);
        failingCore.FailAtCall(index);
        auto subject = load().make();
        TavoTest::SetInput(*subject, "filename", TavoTest::Str(L"scene.lum"));
        // The error arrives with exactly the injected text, without the command's failure prefix.
        EXPECT_EQ(RunExpectingError(*subject), RecordingCore::InjectedErrorText(index));
        EXPECT_EQ(failingCore.RegisteredListeners(), 0u);
        if (failing != flagBack) {  // a failing restore itself cannot be undone
            EXPECT_TRUE(failingCore.answers.cameraFlag);
        }
        Journal expected(full.begin(), failing + 1);
        // Both bounds are strict. When switching off fails, the flag is still on and nothing is
        // put back; when the restore fails, it is not tried a second time.
        if (flagOff != full.end() && failing > flagOff && failing < flagBack) {
            expected.push_back("SetCameraFlag(true)");
        }
        expected.push_back("RemoveListener");
        EXPECT_EQ(failingCore.Journal(), expected);
    }
}

TEST_P(LoadCommandTest, ErrorsBeforeTheListenerIsInPassOnWithNothingToRemove) {
    for (const char* operation : {"PrepareContentChange", "GetController", "AddListener"}) {
        SCOPED_TRACE(operation);
        RecordingCore failingCore;
        failingCore.answers.hasContent = true;
        failingCore.FailAt(operation);
        auto subject = load().make();
        TavoTest::SetInput(*subject, "filename", TavoTest::Str(L"scene.lum"));
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // error begins with the injected text.
        EXPECT_EQ(RunExpectingError(*subject).rfind("injected failure at call ", 0), 0u);
        // The failing call is the last one made. Even a failed AddListener is not followed by
        // RemoveListener, as nothing was registered.
        EXPECT_EQ(failingCore.Journal().back(), operation);
        EXPECT_EQ(failingCore.RegisteredListeners(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(DocumentLoad, LoadCommandTest, ::testing::Values(kOpen, kImport),
                         [](const ::testing::TestParamInfo<LoadCommand>& info) {
                             // Becomes the last part of the test's name, so a label must be unique
                             // and consist of letters, digits or underscores.
                             return info.param.label;
                         });

// The core's default answers report no content. The refusal carries its own text without the
// failure prefix, and it comes before PrepareContentChange.
TEST(ImportTest, EmptyDocumentIsRefusedBeforeAnyOtherCall) {
    RecordingCore core;
    AppImportLumora command;
    TavoTest::SetInput(command, "filename", TavoTest::Str(L"part.lum"));
    EXPECT_EQ(RunExpectingError(command),
              "There is no existing content/document to import this file into. Use 'App.open' "
              "or 'File > Open' to load your file.");
    EXPECT_EQ(core.Journal(), (Journal{"GetActiveSession", "Document", "HasContent"}));
    EXPECT_EQ(core.RegisteredListeners(), 0u);
}

}  // namespace
