#pragma once

#include <optional>

#include "FileEncoding.h"
#include "HeadlessController.h"
#include "HeadlessDocument.h"
#include "HeadlessRenderer.h"
#include "HeadlessView.h"
#include "TavoCore/Session.h"

struct aiScene;

namespace TavoHost {

// The one session of the headless core: a document, its controller, view
// and renderer, and the pick ray waiting to be read.
class HeadlessSession : public TavoCore::ASession {
  public:
    HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    // Each part once, as its headless class; the session has all of them.
    HeadlessDocument& Document() override { return document_; }
    HeadlessController* GetController() override { return &controller_; }
    HeadlessView* GetView3D() override { return &view_; }
    HeadlessRenderer* GetContentRenderer() override { return &renderer_; }

    // `open` true replaces the content, false adds the file's content to it.
    // A failed load leaves the document as it was. A file that brings its
    // own camera places the view's camera there and sends CameraFromFile
    // before the load returns.
    bool LoadFile(const std::wstring& fileName, std::wstring& error, bool& open,
                  std::vector<std::wstring>& warnings) override;
    // Writes .ply and .stl in the form SetSaveEncoding chose, binary unless
    // set otherwise.
    bool SaveFile(const std::wstring& fileName, std::wstring& error) override;
    void SetSaveEncoding(FileEncoding encoding) { saveEncoding_ = encoding; }
    FileEncoding SaveEncoding() const { return saveEncoding_; }
    // Marks the content as it is now as the state that the next change can be undone to.
    void PrepareContentChange() override;
    void NotifyContentChanged() override;
    void ClearContent() override;
    // Starts a new, empty document with no history.
    void NewDocument() override;
    bool EnableUpdateOnContentModified(bool enable) override;
    void UpdateView(bool force) override;
    // Hands out the last fired ray once; `flags` is not used.
    bool GetPickRay(ZELVizCore::Ray& ray, int flags) override;

    void FireRay(const ZELVizCore::Ray& ray);
    // The file the document was last opened from; empty for a new or cleared document.
    const std::wstring& DocumentFileName() const { return documentFileName_; }

  private:
    void TakeCameraFrom(const aiScene& scene);

    HeadlessDocument document_;
    HeadlessController controller_;
    HeadlessView view_;
    HeadlessRenderer renderer_;
    std::optional<ZELVizCore::Ray> pickRay_;
    std::wstring documentFileName_;
    FileEncoding saveEncoding_ = FileEncoding::Binary;
};

}  // namespace TavoHost
