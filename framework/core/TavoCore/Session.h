#pragma once

#include <string>
#include <vector>

#include "TavoCore/Controller.h"
#include "TavoCore/Export.h"
#include "ZELVizCore/Ray.h"
#include "ZELVizCore/View3D.h"

namespace TavoCore {

class TAVO_API Document {
  public:
    virtual ~Document();
    virtual bool HasContent() const = 0;
    // Names of the kinds of content held, long and short forms.
    virtual std::wstring GetContentIdsLong() const = 0;
    virtual std::wstring GetContentIdsShort() const = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
};

class TAVO_API ASession {
  public:
    virtual ~ASession();
    virtual TavoCore::Document& Document() = 0;
    // Each of these may be nullptr.
    virtual Controller* GetController() = 0;
    virtual ZELVizCore::IView3D* GetView3D() = 0;
    virtual ZELVizCore::IContentRenderer* GetContentRenderer() = 0;

    // Loads a file: `open` true replaces the content, false adds to it.
    // True when loaded; otherwise `error` says why.
    virtual bool LoadFile(const std::wstring& fileName, std::wstring& error, bool& open,
                          std::vector<std::wstring>& warnings) = 0;
    virtual bool SaveFile(const std::wstring& fileName, std::wstring& error) = 0;
    virtual void PrepareContentChange() = 0;
    virtual void NotifyContentChanged() = 0;
    virtual void ClearContent() = 0;
    virtual void NewDocument() = 0;
    // Sets whether content changes update the view; answers the setting before.
    virtual bool EnableUpdateOnContentModified(bool enable) = 0;
    virtual void UpdateView(bool force) = 0;
    // Fills `ray` with the pick ray; false when there is none.
    virtual bool GetPickRay(ZELVizCore::Ray& ray, int flags) = 0;
};

}  // namespace TavoCore
