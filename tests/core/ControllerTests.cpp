/*
 * Checks which listeners hear a controller's events, which kinds the session's operations send,
 * and how hotkeys are bound, owned and pressed. An event sent through the controller ends in a
 * recorder's list of kinds. A pressed key goes from the core to the binding, and from there to the
 * script engine, which here only records what it is asked to run. Listeners stay owned by the
 * tests, while a hotkey passed to the controller becomes the controller's to delete. The ownership
 * checks compare counts of live hotkeys before and after.
 */
#include "ControllerEventKinds.h"
#include "CoreTestSupport.h"
#include "TavoCore/Hotkey.h"
#include "TavoCoreHost/HotkeyAccess.h"

namespace TavoCoreTest {
namespace {

using TavoCore::Hotkey;
using TavoCore::HotkeyAccess;

// A listener that leaves the controller while it handles an event.
class LeavingListener : public EventRecorder {
  public:
    explicit LeavingListener(TavoCore::Controller& controller) : controller_(controller) {}
    void OnControllerEvent(TavoCore::ControllerEvent* event) override {
        // Records before leaving, so the event that makes it leave still counts. Both removals run
        // inside Send, while the controller is still delivering this event.
        EventRecorder::OnControllerEvent(event);
        controller_.RemoveListener(this);
        if (other != nullptr) {
            controller_.RemoveListener(other);
        }
    }
    TavoCore::IControllerListener* other = nullptr;

  private:
    TavoCore::Controller& controller_;
};

class ControllerTest : public CoreTest {
  protected:
    TavoHost::HeadlessController& Controller() { return *Session().GetController(); }
};

TEST_F(ControllerTest, ListenersHearEventsOnlyWhileRegistered) {
    EventRecorder first;
    EventRecorder second;
    Controller().Send(1);
    Controller().AddListener(&first);
    Controller().AddListener(&first);  // once is enough
    Controller().AddListener(&second);
    Controller().Send(2);
    Controller().RemoveListener(&first);
    Controller().Send(3);
    Controller().RemoveListener(&second);
    Controller().RemoveListener(&second);  // not registered: nothing happens
    Controller().Send(4);

    // The event 1 came before either was registered. `first` has 2 only once although it was added
    // twice, and one removal is enough to keep 3 from it; `second` stays for 3 and misses 4.
    EXPECT_EQ(first.kinds, std::vector<int>{2});
    EXPECT_EQ(second.kinds, (std::vector<int>{2, 3}));
    EXPECT_EQ(Controller().ListenerCount(), 0u);
}

TEST_F(ControllerTest, AListenerRemovedDuringAnEventIsNotCalledAfterwards) {
    LeavingListener leaving(Controller());
    EventRecorder later;
    leaving.other = &later;
    Controller().AddListener(&leaving);
    Controller().AddListener(&later);
    // The first Send reaches `leaving`, which removes itself and `later` before `later` has had
    // its turn. The second Send shows that neither is still registered.
    Controller().Send(5);
    Controller().Send(5);
    EXPECT_EQ(leaving.kinds, std::vector<int>{5});
    EXPECT_TRUE(later.kinds.empty());
}

TEST_F(ControllerTest, SessionOperationsSendTheirDocumentedKinds) {
    EventRecorder events;
    Controller().AddListener(&events);
    Session().ClearContent();
    Session().NewDocument();
    Session().NotifyContentChanged();
    core.FireRay(ZELVizCore::Ray{});
    // The recorder is a local and ends before the fixture's core does, so it must be off the list
    // by then.
    Controller().RemoveListener(&events);
    using namespace TavoHost::EventKind;
    EXPECT_EQ(events.kinds,
              (std::vector<int>{ContentCleared, ContentCleared, ContentChanged, RayFired}));
}

TEST_F(ControllerTest, KeepsOneBindingPerCombinationAndOwnsEveryHotkey) {
    // The count covers hotkeys outside this controller too, so the checks use the difference from
    // this starting value.
    const std::size_t alive = HotkeyAccess::LiveCount();
    Controller().AddHotkey(new Hotkey(L"Ctrl-Z"), L"App.undo()");
    Controller().AddHotkey(new Hotkey(L"ctrl-z"), L"App.redo()");  // the same combination
    Controller().AddHotkey(new Hotkey(L"Alt-Ctrl-T"), L"App.test()");
    Controller().AddHotkey(new Hotkey(L"Ctrl-"), L"App.never()");  // invalid: nothing bound
    Controller().AddHotkey(nullptr, L"App.never()");
    EXPECT_EQ(Controller().BindingCount(), 2u);
    // The temporary hotkeys used for these lookups are gone at the end of their statements, before
    // the live count is read again.
    EXPECT_EQ(Controller().BoundCall(Hotkey(L"Ctrl-Z")), std::wstring(L"App.redo()"));
    EXPECT_EQ(Controller().BoundCall(Hotkey(L"Ctrl-Alt-T")), std::wstring(L"App.test()"));
    EXPECT_EQ(HotkeyAccess::LiveCount(), alive + 2);  // the replaced and the invalid one are gone

    Controller().RemoveHotkey(new Hotkey(L"Shift-Q"));  // unbound: nothing happens
    // RemoveHotkey takes over its argument as well: the key passed in and the bound one both go,
    // which brings the count from alive + 2 to alive + 1.
    Controller().RemoveHotkey(new Hotkey(L"Ctrl-Z"));
    Controller().RemoveHotkey(nullptr);
    EXPECT_EQ(Controller().BindingCount(), 1u);
    EXPECT_FALSE(Controller().BoundCall(Hotkey(L"Ctrl-Z")).has_value());
    EXPECT_EQ(HotkeyAccess::LiveCount(), alive + 1);
}

// Uses a core of its own in an inner scope, because the fixture's core ends only after the test
// body and its release could not be counted here.
TEST(HeadlessCoreHotkeys, TheControllerReleasesItsHotkeysWhenTheCoreEnds) {
    const std::size_t alive = HotkeyAccess::LiveCount();
    {
        TavoHost::HeadlessCore core;
        core.GetSession().GetController()->AddHotkey(new Hotkey(L"F5"), L"App.refresh()");
        EXPECT_EQ(HotkeyAccess::LiveCount(), alive + 1);
    }
    EXPECT_EQ(HotkeyAccess::LiveCount(), alive);
}

TEST_F(ControllerTest, PressingABoundKeyRunsItsCallThroughTheEngine) {
    ScriptedEngine engine;
    core.SetScriptEngine(&engine);
    Controller().AddHotkey(new Hotkey(L"Ctrl-Alt-T"), L"App.test()");
    std::wstring error;
    // The key is pressed in another case and order than it was bound, yet finds the binding; the
    // source name given to the engine reads Ctrl-Alt-T, not the spelling pressed.
    EXPECT_TRUE(Answered(core.PressKey(L"alt-ctrl-t"), error));
    ASSERT_EQ(engine.runs.size(), 1u);
    EXPECT_EQ(engine.runs[0].first, L"App.test()");
    EXPECT_EQ(engine.runs[0].second, L"hotkey Ctrl-Alt-T");
}

TEST_F(ControllerTest, PressingAKeyFailsWithAReason) {
    ScriptedEngine engine;
    Controller().AddHotkey(new Hotkey(L"Ctrl-Z"), L"App.undo()");
    std::wstring error;

    EXPECT_FALSE(Answered(core.PressKey(L"Ctrl-Z"), error));  // no engine yet
    EXPECT_EQ(error, L"There is no script engine to run App.undo().");

    core.SetScriptEngine(&engine);
    EXPECT_FALSE(Answered(core.PressKey(L"Ctrl+Z"), error));
    EXPECT_EQ(error, L"\"Ctrl+Z\" is not a valid key combination.");
    EXPECT_FALSE(Answered(core.PressKey(L"Ctrl-Y"), error));
    EXPECT_EQ(error, L"Nothing is bound to Ctrl-Y.");
    // A combination that is invalid or unbound is turned down before any script runs.
    EXPECT_TRUE(engine.runs.empty());

    // From here the engine itself fails, and its own last message must come back unchanged as the
    // reason.
    engine.succeed = false;
    engine.lastError = L"ReferenceError: App is not defined";
    EXPECT_FALSE(Answered(core.PressKey(L"Ctrl-Z"), error));
    EXPECT_EQ(error, L"ReferenceError: App is not defined");
}

}  // namespace
}  // namespace TavoCoreTest
