/*
 * Plays the core for commands under test: calls are written as text to one journal and answered
 * from the `answers` of RecordingCore. The constructor installs the session manager, the two
 * plugin managers and the message sink; from the session manager a command reaches the session,
 * shell and application, and through the session the document, controller, view and renderer.
 * Because the parts share one journal, it shows the order of calls across interfaces. A test can
 * also choose a call that throws instead of answering.
 */
#include "RecordingCore.h"

#include <set>
#include <stdexcept>

#include "TavoCoreHost/HotkeyAccess.h"
#include "TavoCoreHost/KindEvent.h"
#include "TextEncoding.h"
#include "ZELCommandsHost/MessageSink.h"

namespace TavoTest {
namespace {

std::string Text(const std::wstring& text) {
    return TavoCore::Utf16ToUtf8(text);
}

std::string List(const std::vector<std::wstring>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Puts the separator before every item but the first, so a and b give "[a, b]" and an
        // empty list gives "[]".
        out += (i ? ", " : "") + Text(items[i]);
    }
    return out + "]";
}

const char* Bool(bool value) {
    return value ? "true" : "false";
}

}  // namespace

// The implementations behind the core interfaces. Each journals through Record.
struct RecordingCore::Parts {
    // Only stores the reference, as the RecordingCore is still under construction when this runs.
    explicit Parts(RecordingCore& core) : core(core) {}

    RecordingCore& core;
    std::vector<std::string> journal;
    // Zero-based position in the journal. It stays set after firing, so the same position can fail
    // again once the journal is cleared.
    std::optional<std::size_t> failAtIndex;
    // Beginning of the entry to fail at; used up by the first match.
    std::optional<std::string> failAtOperation;

    // Journals the call first and then throws if it was chosen, so a failed call is the last entry
    // at that moment. With two entries present, the next call gets index 2 and fails if
    // failAtIndex is 2.
    void Record(std::string entry) {
        journal.push_back(std::move(entry));
        const std::size_t index = journal.size() - 1;
        bool fail = failAtIndex && *failAtIndex == index;
        // rfind from position 0 tests for a prefix: "LoadFile" matches "LoadFile(a, open=false)"
        // whatever the arguments are, but "GetPlugins" does not match "PluginManager::GetPlugins".
        if (failAtOperation && journal.back().rfind(*failAtOperation, 0) == 0) {
            // Cleared before the throw, so the same operation succeeds if the caller repeats it
            // while cleaning up.
            failAtOperation.reset();
            fail = true;
        }
        if (fail) {
            throw std::runtime_error(InjectedErrorText(index));
        }
    }

    // Looks the answers up at call time, so a change made between two calls counts for the second.
    RecordingCore::Answers& answers() { return core.answers; }

    struct DocumentImpl final : TavoCore::Document {
        // A reference to non-const Parts, which lets the const methods below write to the journal.
        Parts& p;
        explicit DocumentImpl(Parts& parts) : p(parts) {}
        bool HasContent() const override {
            p.Record("HasContent");
            return p.answers().hasContent;
        }
        std::wstring GetContentIdsLong() const override {
            p.Record("GetContentIdsLong");
            return p.answers().contentIdsLong;
        }
        std::wstring GetContentIdsShort() const override {
            p.Record("GetContentIdsShort");
            return p.answers().contentIdsShort;
        }
        void Undo() override { p.Record("Undo"); }
        void Redo() override { p.Record("Redo"); }
    } document{*this};

    struct ControllerImpl final : TavoCore::Controller {
        Parts& p;
        // Not owned. As a set it holds a listener once even if it is added twice.
        std::set<TavoCore::IControllerListener*> listeners;
        // Owns the hotkeys passed to AddHotkey and to RemoveHotkey alike, until the controller is
        // destroyed.
        std::vector<std::unique_ptr<TavoCore::Hotkey>> hotkeys;
        explicit ControllerImpl(Parts& parts) : p(parts) {}
        void AddListener(TavoCore::IControllerListener* listener) override {
            // Recorded before the insert, so an injected failure leaves the listener unregistered;
            // in RemoveListener the same order leaves it registered.
            p.Record("AddListener");
            listeners.insert(listener);
        }
        void RemoveListener(TavoCore::IControllerListener* listener) override {
            p.Record("RemoveListener");
            listeners.erase(listener);
        }
        void AddHotkey(TavoCore::Hotkey* hotkey, std::wstring scriptCall) override {
            // Takes ownership before Record, which may throw; the hotkey is then still deleted
            // with the controller.
            hotkeys.emplace_back(hotkey);
            p.Record("AddHotkey(" + Text(GetText(*hotkey)) + ", " + Text(scriptCall) + ")");
        }
        void RemoveHotkey(TavoCore::Hotkey* hotkey) override {
            // The object passed in is taken over as well, and the one added earlier stays in the
            // list. The two calls must therefore get separate objects, or one would be deleted
            // twice.
            hotkeys.emplace_back(hotkey);
            p.Record("RemoveHotkey(" + Text(GetText(*hotkey)) + ")");
        }
        // Sends one event to the registered listeners. An empty kind stands for a null event
        // pointer and is journaled as "DeliverEvent(null)".
        void Deliver(const std::optional<int>& kind) {
            p.Record(kind ? "DeliverEvent(" + std::to_string(*kind) + ")" : "DeliverEvent(null)");
            // The 0 for an empty kind is never seen by a listener, which gets a null pointer in
            // that case.
            TavoCore::KindEvent event(kind.value_or(0));
            // Runs over the live set, so a listener must not remove itself from within the call.
            // The order follows the pointers, not the order of registration.
            for (TavoCore::IControllerListener* listener : listeners) {
                listener->OnControllerEvent(kind ? &event : nullptr);
            }
        }
    } controller{*this};

    struct CameraImpl final : ZELVizCore::Camera {
        Parts& p;
        explicit CameraImpl(Parts& parts) : p(parts) {}
        bool GetCameraFlag() const override {
            p.Record("GetCameraFlag");
            return p.answers().cameraFlag;
        }
        void SetCameraFlag(bool flag) override {
            p.Record(std::string("SetCameraFlag(") + Bool(flag) + ")");
            // Stored in the answers, so GetCameraFlag returns it from now on. An injected failure
            // in Record leaves the old flag in place.
            p.answers().cameraFlag = flag;
        }
        void CameraOperationA() override { p.Record("CameraOperationA"); }
        void CameraOperationB() override { p.Record("CameraOperationB"); }
        void CameraOperationC() override { p.Record("CameraOperationC"); }
    } camera{*this};

    // Lacks ICameraProvider, for the case of a view that cannot supply a camera at all.
    struct PlainView final : ZELVizCore::IView3D {};
    struct CameraView final : ZELVizCore::IView3D, ZELVizCore::ICameraProvider {
        Parts& p;
        explicit CameraView(Parts& parts) : p(parts) {}
        // Covers a further case: the view is a camera provider but has no camera to give.
        ZELVizCore::Camera* GetCamera() override {
            p.Record("GetCamera");
            return p.answers().hasCamera ? &p.camera : nullptr;
        }
    };
    PlainView plainView;
    CameraView cameraView{*this};

    struct RendererImpl final : ZELVizCore::IContentRenderer {
        Parts& p;
        explicit RendererImpl(Parts& parts) : p(parts) {}
        // Only isDefault follows the answers; the number is 0.1 either way. The step and the angle
        // below work alike.
        double GetTesselationSag(bool& isDefault) const override {
            p.Record("GetTesselationSag");
            isDefault = p.answers().sagIsDefault;
            return 0.1;
        }
        double GetTesselationStep(bool& isDefault) const override {
            p.Record("GetTesselationStep");
            isDefault = p.answers().stepIsDefault;
            return 1.0;
        }
        double GetTesselationMaxAngle(bool& isDefault) const override {
            p.Record("GetTesselationMaxAngle");
            isDefault = p.answers().maxAngleIsDefault;
            return 15.0;
        }
    } renderer{*this};

    struct SessionImpl final : TavoCore::ASession {
        Parts& p;
        explicit SessionImpl(Parts& parts) : p(parts) {}
        TavoCore::Document& Document() override {
            p.Record("Document");
            return p.document;
        }
        TavoCore::Controller* GetController() override {
            p.Record("GetController");
            return p.answers().hasController ? &p.controller : nullptr;
        }
        ZELVizCore::IView3D* GetView3D() override {
            p.Record("GetView3D");
            // Checked first, so viewIsCameraProvider has no effect without a view.
            if (!p.answers().hasView) {
                return nullptr;
            }
            if (p.answers().viewIsCameraProvider) {
                return &p.cameraView;
            }
            return &p.plainView;
        }
        ZELVizCore::IContentRenderer* GetContentRenderer() override {
            p.Record("GetContentRenderer");
            return p.answers().hasContentRenderer ? &p.renderer : nullptr;
        }
        bool LoadFile(const std::wstring& fileName, std::wstring& error, bool& open,
                      std::vector<std::wstring>& warnings) override {
            // Shows `open` as the caller passed it; the method does not change it.
            p.Record("LoadFile(" + Text(fileName) + ", open=" + Bool(open) + ")");
            // Events arrive while the caller is still inside LoadFile and before the outputs are
            // set, for a load that fails too. Their "DeliverEvent" entries follow the "LoadFile"
            // entry.
            for (const std::optional<int>& kind : p.answers().eventsDuringLoad) {
                p.controller.Deliver(kind);
            }
            // Error and warnings are handed over whatever the result, so a successful load can
            // carry warnings.
            error = p.answers().loadError;
            warnings = p.answers().loadWarnings;
            // Only a successful load changes what HasContent answers next; after a failed one the
            // earlier content state remains.
            if (p.answers().loadResult) {
                p.answers().hasContent = p.answers().contentAfterLoad;
            }
            return p.answers().loadResult;
        }
        bool SaveFile(const std::wstring& fileName, std::wstring& error) override {
            p.Record("SaveFile(" + Text(fileName) + ")");
            error = p.answers().saveError;
            return p.answers().saveResult;
        }
        void PrepareContentChange() override { p.Record("PrepareContentChange"); }
        void NotifyContentChanged() override { p.Record("NotifyContentChanged"); }
        void ClearContent() override { p.Record("ClearContent"); }
        void NewDocument() override { p.Record("NewDocument"); }
        // Returns the previous setting so that a caller can restore it: starting from true,
        // passing false returns true, and passing true after that returns false.
        bool EnableUpdateOnContentModified(bool enable) override {
            p.Record(std::string("EnableUpdateOnContentModified(") + Bool(enable) + ")");
            const bool before = p.answers().updateOnContentModified;
            p.answers().updateOnContentModified = enable;
            return before;
        }
        void UpdateView(bool force) override {
            p.Record(std::string("UpdateView(") + Bool(force) + ")");
        }
        bool GetPickRay(ZELVizCore::Ray& ray, int flags) override {
            p.Record("GetPickRay(" + std::to_string(flags) + ")");
            // Without a pick ray the caller's `ray` keeps its value and only the result tells.
            if (p.answers().hasPickRay) {
                ray = p.answers().pickRay;
            }
            return p.answers().hasPickRay;
        }
    } session{*this};

    struct EngineImpl final : Brennic::AScriptEngine {
        Parts& p;
        explicit EngineImpl(Parts& parts) : p(parts) {}
        std::string GetVersion() override {
            p.Record("GetVersion");
            return p.answers().engineVersion;
        }
        // Runs nothing: the script and its source name go to the journal, and the result comes
        // from the answers.
        bool RunScript(std::wstring script, std::wstring sourceName) override {
            p.Record("RunScript(" + Text(script) + ", " + Text(sourceName) + ")");
            return p.answers().runScriptResult;
        }
        std::wstring GetLastErrorMessage() override {
            p.Record("GetLastErrorMessage");
            return p.answers().lastErrorMessage;
        }
    } engine{*this};

    struct ShellImpl final : TavoCore::Shell {
        Parts& p;
        explicit ShellImpl(Parts& parts) : p(parts) {}
        Brennic::AScriptEngine* GetScriptEngine() const override {
            p.Record("GetScriptEngine");
            return p.answers().hasScriptEngine ? &p.engine : nullptr;
        }
    } shell{*this};

    struct ApplicationImpl final : TavoCore::Application {
        Parts& p;
        explicit ApplicationImpl(Parts& parts) : p(parts) {}
        void Quit() override { p.Record("Quit"); }
    } application{*this};

    struct SessionMgrImpl final : TavoCore::SessionMgr {
        Parts& p;
        explicit SessionMgrImpl(Parts& parts) : p(parts) {}
        TavoCore::ASession* GetActiveSession() override {
            p.Record("GetActiveSession");
            return p.answers().hasActiveSession ? &p.session : nullptr;
        }
        TavoCore::Shell* GetShell() override {
            p.Record("GetShell");
            return p.answers().hasShell ? &p.shell : nullptr;
        }
        TavoCore::Application* GetApplication() override {
            p.Record("GetApplication");
            return p.answers().hasApplication ? &p.application : nullptr;
        }
        bool AddExtensionInfo(std::vector<std::wstring> nameParts,
                              std::vector<std::wstring> arguments,
                              const std::wstring& description) override {
            p.Record("AddExtensionInfo(" + List(nameParts) + ", " + List(arguments) + ", " +
                     Text(description) + ")");
            return p.answers().addExtensionResult;
        }
        bool FindExtensions(const std::wstring& keyword,
                            std::vector<std::wstring>& matches) override {
            p.Record("FindExtensions(" + Text(keyword) + ")");
            // Appends to what the caller already has in `matches`, and does so even when the
            // result is false.
            matches.insert(matches.end(), p.answers().foundExtensions.begin(),
                           p.answers().foundExtensions.end());
            return p.answers().findExtensionsResult;
        }
    } sessionMgr{*this};

    struct PluginManagerImpl final : TavoCore::PluginManager {
        Parts& p;
        explicit PluginManagerImpl(Parts& parts) : p(parts) {}
        std::vector<TavoCore::APluginFactory*> GetPlugins() override {
            // Carries the class name because both plugin managers have a GetPlugins and share the
            // journal.
            p.Record("PluginManager::GetPlugins");
            std::vector<TavoCore::APluginFactory*> list;
            for (const auto& plugin : p.core.plugins) {
                // Lends pointers that the core's own list keeps alive. The result is built anew on
                // each call, so plugins added in between show up.
                list.push_back(plugin.get());
            }
            return list;
        }
    } pluginManager{*this};

    struct ScriptPluginManagerImpl final : TavoCore::ScriptPluginManager {
        Parts& p;
        explicit ScriptPluginManagerImpl(Parts& parts) : p(parts) {}
        std::vector<TavoCore::AScriptModulePluginFactory*> GetPlugins() override {
            p.Record("ScriptPluginManager::GetPlugins");
            std::vector<TavoCore::AScriptModulePluginFactory*> list;
            for (const auto& plugin : p.core.scriptPlugins) {
                list.push_back(plugin.get());
            }
            return list;
        }
        bool LoadPluginFile(const wchar_t* fileName) override {
            p.Record("LoadPluginFile(" + Text(fileName) + ")");
            return p.answers().loadPluginResult;
        }
    } scriptPluginManager{*this};

    // Writes to the same journal as the core calls, so a test can see whether a message came
    // before or after one.
    struct SinkImpl final : ZELCommandsNamespace::IMessageSink {
        Parts& p;
        explicit SinkImpl(Parts& parts) : p(parts) {}
        void PrintMessage(const std::wstring& text) override {
            p.Record("PrintMessage(" + Text(text) + ")");
        }
        void LogWarningMessage(const std::wstring& text, int level) override {
            p.Record("LogWarningMessage(" + Text(text) + ", " + std::to_string(level) + ")");
        }
    } sink{*this};
};

RecordingCore::RecordingCore()
    : parts_(std::make_unique<Parts>(*this)),
      installation_({&parts_->sessionMgr, &parts_->pluginManager, &parts_->scriptPluginManager},
                    &parts_->sink) {}

// Defined here because destroying the unique_ptr needs the complete Parts, which only this source
// file has.
RecordingCore::~RecordingCore() = default;

// Refers to the live journal: later calls add to it and ClearJournal empties it, so a test that
// needs an earlier state must copy it.
const std::vector<std::string>& RecordingCore::Journal() const {
    return parts_->journal;
}
void RecordingCore::ClearJournal() {
    // Indexes start at 0 again, but a failure set up before stays armed.
    parts_->journal.clear();
}
void RecordingCore::FailAtCall(std::size_t index) {
    // Counts from the start of the journal, not from now: with three entries present, 3 hits the
    // next call.
    parts_->failAtIndex = index;
}
void RecordingCore::FailAt(const std::string& operation) {
    parts_->failAtOperation = operation;
}

// Record builds its exception text here too, so a test can compare an error with this one exactly.
std::string RecordingCore::InjectedErrorText(std::size_t index) {
    return "injected failure at call " + std::to_string(index);
}

// Reads the set directly and leaves no journal entry.
std::size_t RecordingCore::RegisteredListeners() const {
    return parts_->controller.listeners.size();
}
std::size_t RecordingCore::HotkeysTakenOver() const {
    // Counts additions and removals together: one hotkey added and then removed gives 2.
    return parts_->controller.hotkeys.size();
}

}  // namespace TavoTest
