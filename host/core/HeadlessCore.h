#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Brennic/AScriptEngine.h"
#include "CoreInstallation.h"
#include "DocumentStats.h"
#include "Expected.h"
#include "FileEncoding.h"
#include "HeadlessView.h"
#include "TavoCore/Plugins.h"
#include "TavoCore/SessionMgr.h"
#include "ViewSettings.h"
#include "ZELVizCore/Ray.h"

namespace TavoHost {

class HeadlessCamera;

// A headless application core: one session with a document, a controller, a
// 3D view with a camera and a content renderer; the session manager, both
// plug-in managers and the application object. No window and no GPU.
//
// Install() makes it the implementation behind SessionMgr::Instance,
// PluginManager::Instance and ScriptPluginManager::Instance; Uninstall() (and
// the destructor) puts back what was installed before.
class HeadlessCore {
  public:
    HeadlessCore();
    ~HeadlessCore();
    HeadlessCore(const HeadlessCore&) = delete;
    HeadlessCore& operator=(const HeadlessCore&) = delete;

    void Install();
    void Uninstall();
    // The parts that Install puts behind the singletons, for a host that
    // installs them itself together with its message sink.
    TavoCore::CoreParts Parts();

    // The engine that the core's shell hands out and that runs bound hotkey
    // calls. Owned by the host; may be nullptr until the host has one.
    void SetScriptEngine(Brennic::AScriptEngine* engine);
    // Called by Application::Quit.
    void SetQuitHandler(std::function<void()> handler);

    // A script command of the host's script namespace, e.g. "App.open", its
    // call form, e.g. "App.open(filename: string)", and its description.
    // Registered commands are found by FindExtensions and have help texts.
    void AddScriptCommand(const std::wstring& dottedName, const std::wstring& callForm,
                          const std::wstring& description);

    // Presses a key combination: runs the bound script call through the
    // engine. Fails when the text is no valid combination, nothing is bound
    // to it, or the call failed.
    Expected<void> PressKey(const std::wstring& combination);
    // Fires a ray event; GetPickRay hands it out once.
    void FireRay(const ZELVizCore::Ray& ray);
    // Fires the ray from the camera through the centre of pixel (x, y) of the
    // last rendered picture, counted from its top left corner, as FireRay
    // does. Its parameter is the distance to the first triangle the ray
    // hits, or -1 when it hits none. Fails when the pixel lies outside the
    // picture.
    Expected<void> PickAt(int x, int y);
    // Renders the document through the view's camera at `width` x `height`
    // pixels (which becomes the view's size) and writes the picture as a PNG
    // file named `fileName` (UTF-8), as a save writes (WriteWholeFile).
    // Fails for a size outside 1 to 4096 pixels a side, a name that cannot
    // be written (checked before rendering), a picture Mesa cannot draw, or
    // a file that cannot be written.
    Expected<void> SaveViewImage(const std::string& fileName, int width, int height);

    // The camera of the view, which pictures and picks look through.
    HeadlessCamera& GetCamera();
    // Whether the last rendered picture shows any of the content (see
    // HeadlessView::LastFrameShowsContent). Throws std::runtime_error when
    // Mesa cannot draw.
    bool LastPictureShowsContent();

    ViewSettings& GetViewSettings();
    // The 3D view, with its camera, as a window shows it.
    HeadlessView& GetView();
    // Whether a script call is bound to `combination`; false for a text that
    // is no valid combination.
    bool HasBinding(const std::wstring& combination) const;
    // The file the document was last opened from; empty for a new or cleared
    // document.
    const std::wstring& DocumentFileName() const;
    // The extensions that scripts registered, in the order of their first
    // registration.
    struct Extension {
        std::vector<std::wstring> nameParts;
        std::vector<std::wstring> arguments;
        std::wstring description;
    };
    std::vector<Extension> GetExtensions() const;
    // Sets the renderer's tessellation parameters; each argument that is
    // absent (negative) resets that parameter to its default.
    void SetTessellationParameters(double sag, double step, double maxAngle);

    // The form in which saves write the formats that have two (.ply, .stl).
    void SetSaveEncoding(FileEncoding encoding);
    // The memory budget of the document's undo history, in bytes.
    void SetHistoryBudget(std::size_t bytes);

    // What the document holds, as its files were read.
    DocumentStats GetDocumentStats();

    TavoCore::SessionMgr& GetSessionMgr();
    TavoCore::ASession& GetSession();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace TavoHost
