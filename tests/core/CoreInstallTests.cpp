/*
 * Checks that a core can take over the process-wide managers and give them back, and that a core
 * on its own hands out its session, shell, application and pick rays. Installations nest: the
 * inner one hides the outer until it is uninstalled or destroyed, and with none left the
 * Instance() calls throw. CoreInstallation does the same for a scope and can take a message sink
 * along. The order of the locals matters, since each installation has to end before the core and
 * sink it points to.
 */
#include <stdexcept>

#include "CoreInstallation.h"
#include "CoreTestSupport.h"
#include "TavoCore/Plugins.h"
#include "TavoCore/SessionMgr.h"
#include "ZELCommandsHost/MessageSink.h"

namespace TavoCoreTest {
namespace {

TEST(HeadlessCoreInstall, InstallsTheSingletonsAndPutsBackWhatWasThere) {
    TavoHost::HeadlessCore outer;
    outer.Install();
    {
        TavoHost::HeadlessCore inner;
        inner.Install();
        inner.Install();  // a second time changes nothing
        EXPECT_EQ(&TavoCore::SessionMgr::Instance(), &inner.GetSessionMgr());
        EXPECT_EQ(TavoCore::SessionMgr::Instance().GetActiveSession(), &inner.GetSession());
        // One Uninstall is enough after two calls of Install, so installs of the same core are not
        // counted.
        inner.Uninstall();
        EXPECT_EQ(&TavoCore::SessionMgr::Instance(), &outer.GetSessionMgr());
        inner.Install();
    }  // the destructor uninstalls
    EXPECT_EQ(&TavoCore::SessionMgr::Instance(), &outer.GetSessionMgr());
    // Both managers are fetched while `outer` is still installed, as Instance() throws after the
    // Uninstall below.
    TavoCore::PluginManager* plugins = &TavoCore::PluginManager::Instance();
    TavoCore::ScriptPluginManager* scriptPlugins = &TavoCore::ScriptPluginManager::Instance();
    outer.Uninstall();
    EXPECT_THROW(TavoCore::SessionMgr::Instance(), std::logic_error);
    EXPECT_THROW(TavoCore::PluginManager::Instance(), std::logic_error);
    EXPECT_THROW(TavoCore::ScriptPluginManager::Instance(), std::logic_error);
    EXPECT_NE(plugins, nullptr);
    EXPECT_NE(scriptPlugins, nullptr);
}

class SilentSink final : public ZELCommandsNamespace::IMessageSink {
  public:
    void PrintMessage(const std::wstring&) override {}
    void LogWarningMessage(const std::wstring&, int) override {}
};

ZELCommandsNamespace::IMessageSink* InstalledSink() {
    // The current sink is learnt by replacing it: the call returns the sink that was there. It
    // goes straight back, but between the two calls no sink is installed.
    ZELCommandsNamespace::IMessageSink* sink = ZELCommandsNamespace::InstallMessageSink(nullptr);
    ZELCommandsNamespace::InstallMessageSink(sink);
    return sink;
}

// The shell installs the headless core's parts with its own message sink;
// whatever leaves the scope, an error too, the earlier ones come back.
TEST(CoreInstallation, PutsBackTheEarlierCoreAndSinkAlsoWhenAnErrorPasses) {
    TavoHost::HeadlessCore outer;
    SilentSink outerSink;
    // Declared after `outer` and `outerSink`, so it is destroyed before them.
    const TavoCore::CoreInstallation outerInstallation(outer.Parts(), &outerSink);
    TavoHost::HeadlessCore inner;
    SilentSink innerSink;
    // Unwinding destroys `innerInstallation` before the handler is entered, so the checks after
    // the try block already see the outer core. `inner` and `innerSink` are declared outside the
    // block and outlive it.
    try {
        const TavoCore::CoreInstallation innerInstallation(inner.Parts(), &innerSink);
        EXPECT_EQ(&TavoCore::SessionMgr::Instance(), &inner.GetSessionMgr());
        EXPECT_EQ(InstalledSink(), &innerSink);
        throw std::runtime_error("leaves the scope");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(&TavoCore::SessionMgr::Instance(), &outer.GetSessionMgr());
    EXPECT_EQ(InstalledSink(), &outerSink);
    {
        const TavoCore::CoreInstallation coreOnly(inner.Parts());
        EXPECT_EQ(&TavoCore::SessionMgr::Instance(), &inner.GetSessionMgr());
        EXPECT_EQ(InstalledSink(), &outerSink) << "a core alone leaves the sink as it is";
    }
    EXPECT_EQ(&TavoCore::SessionMgr::Instance(), &outer.GetSessionMgr());
}

TEST_F(CoreTest, TheSessionManagerHandsOutTheSessionShellAndApplication) {
    TavoCore::SessionMgr& manager = core.GetSessionMgr();
    EXPECT_EQ(manager.GetActiveSession(), &core.GetSession());
    ASSERT_NE(manager.GetShell(), nullptr);
    ASSERT_NE(manager.GetApplication(), nullptr);
    EXPECT_EQ(manager.GetShell()->GetScriptEngine(), nullptr);

    ScriptedEngine engine;
    core.SetScriptEngine(&engine);
    // The shell answers with the engine set on the core just now, although the manager was fetched
    // earlier.
    EXPECT_EQ(manager.GetShell()->GetScriptEngine(), &engine);
    EXPECT_NE(Session().GetController(), nullptr);
    EXPECT_NE(Session().GetView3D(), nullptr);
    EXPECT_NE(Session().GetContentRenderer(), nullptr);
}

TEST_F(CoreTest, QuitAsksTheHostToEnd) {
    TavoCore::Application& application = *core.GetSessionMgr().GetApplication();
    application.Quit();  // without a handler nothing happens
    int quits = 0;
    core.SetQuitHandler([&quits] { ++quits; });
    application.Quit();
    EXPECT_EQ(quits, 1);
}

TEST_F(CoreTest, APickRayIsHandedOutOnce) {
    ZELVizCore::Ray ray;
    EXPECT_FALSE(Session().GetPickRay(ray, 0));

    core.FireRay(ZELVizCore::Ray{{1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, -1.0f}, 7.5});
    // Fired before the first ray was fetched, this one replaces it: the fetch below gives 4, 5, 6,
    // and no second ray waits behind it.
    core.FireRay(ZELVizCore::Ray{{4.0f, 5.0f, 6.0f}, {0.0f, 1.0f, 0.0f}, 2.25});
    ASSERT_TRUE(Session().GetPickRay(ray, 0));
    EXPECT_EQ(ray.origin[0], 4.0f);
    EXPECT_EQ(ray.origin[2], 6.0f);
    EXPECT_EQ(ray.direction[1], 1.0f);
    EXPECT_EQ(ray.parameter, 2.25);

    ZELVizCore::Ray untouched{{9.0f, 9.0f, 9.0f}, {9.0f, 9.0f, 9.0f}, 9.0};
    // With no ray left, the answer is false and the caller's ray keeps its values.
    EXPECT_FALSE(Session().GetPickRay(untouched, 0));
    EXPECT_EQ(untouched.origin[0], 9.0f);
}

}  // namespace
}  // namespace TavoCoreTest
