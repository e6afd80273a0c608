/*
 * Supplies a stub application core whose answers are constants or come from small in-memory lists.
 * Parts owns the stub objects and links them by raw pointers; the constructor hands the addresses
 * of its managers and sink to the installation, and from then on calls reach the document,
 * session, shell and extensions through the session manager. SetPluginCount and
 * SetExtensionMatchCount replace the contents of those lists between measurements, without
 * installing anything anew.
 */
#include "BenchCore.h"
#include "TavoCoreHost/PluginInfoAccess.h"
#include "ZELCommandsHost/MessageSink.h"

#include <string>

#include "ExtensionRegistry.h"

namespace TavoBench {
namespace {

// Implements both factory interfaces, so that SetPluginCount can put the same type into either
// manager. The info is built once, in the constructor; GetInfo only copies it.
class Plugin final : public TavoCore::APluginFactory, public TavoCore::AScriptModulePluginFactory {
  public:
    explicit Plugin(std::size_t index)
        : info_(TavoCore::MakePluginInfo(
              "Plugin" + std::to_string(index),
              L"Reads and writes the format number " + std::to_wstring(index),
              {"Modeller", "Viewer"})) {}
    TavoCore::PluginInfo GetInfo() const override { return info_; }

  private:
    TavoCore::PluginInfo info_;
};

// Reports success without looking at the script, so no interpreter time enters a measurement.
class Engine final : public Brennic::AScriptEngine {
  public:
    std::string GetVersion() override { return "Bench 1.0"; }
    bool RunScript(std::wstring, std::wstring) override { return true; }
    std::wstring GetLastErrorMessage() override { return {}; }
};

}  // namespace

// The members refer to one another by address, so a Parts must stay where it was built. BenchCore
// therefore keeps it on the heap behind a unique_ptr and neither copies nor moves it.
struct BenchCore::Parts {
    struct DocumentImpl final : TavoCore::Document {
        bool HasContent() const override { return true; }
        std::wstring GetContentIdsLong() const override { return L"Mesh Document"; }
        std::wstring GetContentIdsShort() const override { return L"mesh"; }
        void Undo() override {}
        void Redo() override {}
    } document;

    struct SessionImpl final : TavoCore::ASession {
        // Null until the constructor of Parts sets it; Document() dereferences it without a check.
        TavoCore::Document* document = nullptr;
        TavoCore::Document& Document() override { return *document; }
        TavoCore::Controller* GetController() override { return nullptr; }
        ZELVizCore::IView3D* GetView3D() override { return nullptr; }
        ZELVizCore::IContentRenderer* GetContentRenderer() override { return nullptr; }
        // Answers success and leaves its output arguments as the caller set them.
        bool LoadFile(const std::wstring&, std::wstring&, bool&,
                      std::vector<std::wstring>&) override {
            return true;
        }
        bool SaveFile(const std::wstring&, std::wstring&) override { return true; }
        void PrepareContentChange() override {}
        void NotifyContentChanged() override {}
        void ClearContent() override {}
        void NewDocument() override {}
        // Returns the setting that was in force before, so that a caller can put it back. From the
        // initial true, a call with false answers true, and a following call with true answers
        // false.
        bool EnableUpdateOnContentModified(bool enable) override {
            const bool before = update;
            update = enable;
            return before;
        }
        void UpdateView(bool) override {}
        bool GetPickRay(ZELVizCore::Ray&, int) override { return false; }
        bool update = true;
    } session;

    struct ShellImpl final : TavoCore::Shell {
        Brennic::AScriptEngine* GetScriptEngine() const override { return engine; }
        Brennic::AScriptEngine* engine = nullptr;
    } shell;
    Engine engine;

    struct ApplicationImpl final : TavoCore::Application {
        void Quit() override {}
    } application;

    // Reaches its neighbours through the back-pointer on each call instead of keeping pointers of
    // its own. A registry replaced by SetExtensionMatchCount is thus the one that the next
    // AddExtensionInfo or FindExtensions uses.
    struct SessionMgrImpl final : TavoCore::SessionMgr {
        Parts* parts = nullptr;
        TavoCore::ASession* GetActiveSession() override { return &parts->session; }
        TavoCore::Shell* GetShell() override { return &parts->shell; }
        TavoCore::Application* GetApplication() override { return &parts->application; }
        bool AddExtensionInfo(std::vector<std::wstring> nameParts,
                              std::vector<std::wstring> arguments,
                              const std::wstring& description) override {
            return parts->extensions->AddExtension(nameParts, arguments, description);
        }
        // The headless core's own search, over the registry it keeps.
        bool FindExtensions(const std::wstring& keyword,
                            std::vector<std::wstring>& matches) override {
            return parts->extensions->Find(keyword, matches);
        }
    } sessionMgr;

    struct PluginManagerImpl final : TavoCore::PluginManager {
        // Pointers without ownership; the objects belong to Parts::plugins. GetPlugins returns the
        // list by value, so its cost grows with the plug-in count.
        std::vector<TavoCore::APluginFactory*> plugins;
        std::vector<TavoCore::APluginFactory*> GetPlugins() override { return plugins; }
    } pluginManager;

    struct ScriptPluginManagerImpl final : TavoCore::ScriptPluginManager {
        std::vector<TavoCore::AScriptModulePluginFactory*> plugins;
        std::vector<TavoCore::AScriptModulePluginFactory*> GetPlugins() override { return plugins; }
        bool LoadPluginFile(const wchar_t*) override { return true; }
    } scriptPluginManager;

    struct SinkImpl final : ZELCommandsNamespace::IMessageSink {
        void PrintMessage(const std::wstring&) override {}
        void LogWarningMessage(const std::wstring&, int) override {}
    } sink;

    // Held by unique_ptr so that the addresses given to the managers stay valid while this vector
    // grows.
    std::vector<std::unique_ptr<Plugin>> plugins;
    // Starts as an empty registry, not as null, because the session manager dereferences it even
    // if SetExtensionMatchCount was never called.
    std::unique_ptr<TavoHost::ExtensionRegistry> extensions =
        std::make_unique<TavoHost::ExtensionRegistry>();

    Parts() {
        session.document = &document;
        shell.engine = &engine;
        sessionMgr.parts = this;
    }
};

// The installation takes addresses inside Parts, so parts_ has to be declared, and hence built,
// before installation_. Destruction runs the other way round: the previous core is put back while
// these parts still exist.
BenchCore::BenchCore()
    : parts_(std::make_unique<Parts>()),
      installation_({&parts_->sessionMgr, &parts_->pluginManager, &parts_->scriptPluginManager},
                    &parts_->sink) {}

// Defined here because the unique_ptr's deleter needs the complete type Parts, which the header
// only declares.
BenchCore::~BenchCore() = default;

void BenchCore::SetPluginCount(std::size_t count) {
    // The managers' lists go first and the owning vector last, so that no list is left pointing at
    // a destroyed plug-in.
    parts_->pluginManager.plugins.clear();
    parts_->scriptPluginManager.plugins.clear();
    parts_->plugins.clear();
    for (std::size_t i = 0; i < count; ++i) {
        parts_->plugins.push_back(std::make_unique<Plugin>(i));
        Plugin* plugin = parts_->plugins.back().get();
        // Even indices go to the plug-in manager and odd ones to the script plug-in manager. A
        // count of 5 puts 0, 2 and 4 in the first and 1 and 3 in the second.
        if (i % 2 == 0) {
            parts_->pluginManager.plugins.push_back(plugin);
        } else {
            parts_->scriptPluginManager.plugins.push_back(plugin);
        }
    }
}

void BenchCore::SetExtensionMatchCount(std::size_t count) {
    // A fresh registry: the old one withdraws its help texts as it ends.
    parts_->extensions = std::make_unique<TavoHost::ExtensionRegistry>();
    // The assignment has already destroyed the old registry, so names used in both rounds, such as
    // getColorNumber0, are added only after the old ones were withdrawn.
    for (std::size_t i = 0; i < count; ++i) {
        parts_->extensions->AddExtension({L"Docs", L"getColorNumber" + std::to_wstring(i)}, {},
                                         L"The color of number " + std::to_wstring(i));
    }
}

// Takes the path through the active session to its document. The stub document always has content,
// so the answer is L"mesh".
std::wstring BenchCore::ContentTypes() {
    TavoCore::Document& document = parts_->sessionMgr.GetActiveSession()->Document();
    return document.HasContent() ? document.GetContentIdsShort() : L"None";
}

}  // namespace TavoBench
