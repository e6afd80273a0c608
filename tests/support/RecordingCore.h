#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CoreInstallation.h"
#include "TavoCore/Plugins.h"
#include "TavoCore/SessionMgr.h"
#include "ZELCommands/CommandBase.h"

namespace TavoTest {

// A plug-in entry of either manager.
class RecordingPlugin final : public TavoCore::APluginFactory,
                              public TavoCore::AScriptModulePluginFactory {
  public:
    explicit RecordingPlugin(TavoCore::PluginInfo info) : info_(std::move(info)) {}
    TavoCore::PluginInfo GetInfo() const override { return info_; }

  private:
    TavoCore::PluginInfo info_;
};

// An application core for tests. It implements every core interface the
// module calls, journals each call in order ("Operation(arguments)"), answers
// as the test sets it up, and can make any journaled call throw.
//
// Constructing it installs it as the session manager, both plug-in managers
// and the message sink; destroying it uninstalls them.
class RecordingCore {
  public:
    // What the core answers; tests change these before running a command.
    struct Answers {
        // What the session manager hands out; a part set to false is
        // missing (nullptr), as in a host that has none yet.
        bool hasActiveSession = true;
        bool hasShell = true;
        bool hasScriptEngine = true;
        bool hasApplication = true;

        // Session parts; a part set to false is missing (nullptr).
        bool hasController = true;
        bool hasView = true;
        bool viewIsCameraProvider = true;
        bool hasCamera = true;
        bool hasContentRenderer = true;

        // Document.
        bool hasContent = false;
        std::wstring contentIdsLong = L"Mesh";
        std::wstring contentIdsShort = L"mesh";

        // LoadFile: its answer, the error text and warnings it leaves, whether
        // the document holds content after a successful load, and the kinds of
        // the events it delivers to the registered listeners while loading
        // (std::nullopt delivers an empty event pointer).
        bool loadResult = true;
        std::wstring loadError;
        std::vector<std::wstring> loadWarnings;
        bool contentAfterLoad = true;
        std::vector<std::optional<int>> eventsDuringLoad;

        // SaveFile.
        bool saveResult = true;
        std::wstring saveError;

        // Camera and view settings.
        bool cameraFlag = true;
        bool updateOnContentModified = true;

        // Tessellation parameters: whether each is at its default.
        bool sagIsDefault = true;
        bool stepIsDefault = true;
        bool maxAngleIsDefault = true;

        // Pick ray.
        bool hasPickRay = false;
        ZELVizCore::Ray pickRay;

        // Extensions.
        bool addExtensionResult = true;
        bool findExtensionsResult = true;
        std::vector<std::wstring> foundExtensions;

        // Script engine.
        std::string engineVersion = "TestEngine 1.0";
        bool runScriptResult = true;
        std::wstring lastErrorMessage;

        // Plug-ins.
        bool loadPluginResult = true;
    };

    RecordingCore();
    ~RecordingCore();
    RecordingCore(const RecordingCore&) = delete;
    RecordingCore& operator=(const RecordingCore&) = delete;

    Answers answers;

    // Every call in order.
    const std::vector<std::string>& Journal() const;
    void ClearJournal();
    // The journaled call with this 0-based index throws std::runtime_error
    // with InjectedErrorText(index), after it was journaled.
    void FailAtCall(std::size_t index);
    // The first call whose journal entry starts with `operation` throws.
    void FailAt(const std::string& operation);
    static std::string InjectedErrorText(std::size_t index);

    // The plug-ins of the two managers (entries may be nullptr).
    std::vector<std::shared_ptr<RecordingPlugin>> plugins;
    std::vector<std::shared_ptr<RecordingPlugin>> scriptPlugins;

    // Listeners registered with the controller right now.
    std::size_t RegisteredListeners() const;
    // Hotkeys the controller has taken over so far.
    std::size_t HotkeysTakenOver() const;

    struct Parts;

  private:
    std::unique_ptr<Parts> parts_;
    TavoCore::CoreInstallation installation_;
};

}  // namespace TavoTest
