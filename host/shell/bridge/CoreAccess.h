#pragma once

#include <cstddef>
#include <string>

#include "DocumentStats.h"
#include "FileEncoding.h"
#include "FormatList.h"
#include "HeadlessCamera.h"
#include "ViewSettings.h"
#include "ZELVizCore/Ray.h"

namespace TavoShell {

// What the host functions of scripts need from the application core. The
// shell hands over the headless core; tests hand over a stand-in.
class CoreAccess {
  public:
    virtual ~CoreAccess() = default;
    virtual TavoHost::ViewSettings& GetViewSettings() = 0;
    virtual void SetTessellationParameters(double sag, double step, double maxAngle) = 0;
    virtual bool PressKey(const std::wstring& combination, std::wstring& error) = 0;
    virtual void FireRay(const ZELVizCore::Ray& ray) = 0;

    // Pictures of the view and picks through its pixels.
    virtual bool SaveViewImage(const std::wstring& fileName, int width, int height,
                               std::wstring& error) = 0;
    virtual bool PickAt(int x, int y, std::wstring& error) = 0;
    // Whether the last picture shows any content; false, with `error` set,
    // when it cannot be told.
    virtual bool LastPictureShowsContent(bool& shows, std::wstring& error) = 0;
    // The view's camera. SetCamera takes a pose as HeadlessCamera::SetPose
    // does; FitCamera and LookFromSide are its FitContent and LookFromSide.
    virtual TavoHost::CameraPose GetCamera() = 0;
    virtual void SetCamera(const TavoHost::CameraPose& pose) = 0;
    virtual void FitCamera() = 0;
    virtual void LookFromSide(TavoHost::ViewSide side) = 0;
    // Writes `utf8` as the whole new content of the file, as a save writes
    // its file. False, with `error` set, when nothing was replaced.
    virtual bool WriteTextFile(const std::wstring& fileName, const std::string& utf8,
                               std::wstring& error) = 0;
    // How saves write the formats of two forms, and the undo history's budget.
    virtual void SetSaveEncoding(TavoHost::FileEncoding encoding) = 0;
    virtual void SetHistoryBudget(std::size_t bytes) = 0;
    // Renders the 3D view once, whether or not it is stale.
    virtual void RenderView() = 0;
    // What the document holds; what opens and what saves.
    virtual TavoHost::DocumentStats GetDocumentStats() = 0;
    virtual TavoHost::FormatList GetFormats() = 0;
};

}  // namespace TavoShell
