/*
 * Lets code written against CoreAccess drive a TavoHost::HeadlessCore. The short calls are
 * forwarded in the class body, and the others are only declared here. The adapter adds no state
 * beyond its reference to the core, so a change made through it lands in that core and shows to
 * its other users.
 */
#pragma once

#include "HeadlessCore.h"
#include "bridge/CoreAccess.h"

namespace TavoShell {

// The host functions' view of the headless core.
class HeadlessCoreAccess final : public CoreAccess {
  public:
    explicit HeadlessCoreAccess(TavoHost::HeadlessCore& core) : core_(core) {}
    TavoHost::ViewSettings& GetViewSettings() override { return core_.GetViewSettings(); }
    void SetTessellationParameters(double sag, double step, double maxAngle) override;
    bool PressKey(const std::wstring& combination, std::wstring& error) override;
    void FireRay(const ZELVizCore::Ray& ray) override;

    bool SaveViewImage(const std::wstring& fileName, int width, int height,
                       std::wstring& error) override;
    bool PickAt(int x, int y, std::wstring& error) override;
    bool LastPictureShowsContent(bool& shows, std::wstring& error) override;
    TavoHost::CameraPose GetCamera() override;
    void SetCamera(const TavoHost::CameraPose& pose) override;
    void FitCamera() override;
    void LookFromSide(TavoHost::ViewSide side) override;
    bool WriteTextFile(const std::wstring& fileName, const std::string& utf8,
                       std::wstring& error) override;
    void SetSaveEncoding(TavoHost::FileEncoding encoding) override {
        core_.SetSaveEncoding(encoding);
    }
    void SetHistoryBudget(std::size_t bytes) override { core_.SetHistoryBudget(bytes); }
    void RenderView() override { core_.GetView().Update(true); }
    TavoHost::DocumentStats GetDocumentStats() override { return core_.GetDocumentStats(); }
    // The list comes from a free function, not from core_, so it does not depend on which core is
    // wrapped.
    TavoHost::FormatList GetFormats() override { return TavoHost::ListFormats(); }

  private:
    // Held by reference and not owned: the core must outlive this object.
    TavoHost::HeadlessCore& core_;
};

}  // namespace TavoShell
