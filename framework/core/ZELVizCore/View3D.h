#pragma once

#include "TavoCore/Export.h"

namespace ZELVizCore {

class TAVO_API Camera {
  public:
    virtual ~Camera();
    virtual bool GetCameraFlag() const = 0;
    virtual void SetCameraFlag(bool flag) = 0;
    virtual void CameraOperationA() = 0;
    virtual void CameraOperationB() = 0;
    virtual void CameraOperationC() = 0;
};

// A 3D view. Views that own a camera also implement ICameraProvider, which
// callers reach by dynamic_cast.
class TAVO_API IView3D {
  public:
    virtual ~IView3D();
};

class TAVO_API ICameraProvider {
  public:
    virtual ~ICameraProvider();
    // The view's camera; may be nullptr.
    virtual Camera* GetCamera() = 0;
};

// Tessellation parameters of the content renderer. Each getter sets
// `isDefault` to whether the parameter is at its default value.
class TAVO_API IContentRenderer {
  public:
    virtual ~IContentRenderer();
    virtual double GetTesselationSag(bool& isDefault) const = 0;
    virtual double GetTesselationStep(bool& isDefault) const = 0;
    virtual double GetTesselationMaxAngle(bool& isDefault) const = 0;
};

}  // namespace ZELVizCore
