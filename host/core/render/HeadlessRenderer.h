#pragma once

#include "ZELVizCore/View3D.h"

namespace TavoHost {

// The content renderer's tessellation settings: the largest distance between
// a curved surface and its facets (sag, model units), the longest facet edge
// (step, model units; 0 means no limit) and the largest angle between the
// normals of neighbouring facets (max angle, degrees).
class HeadlessRenderer : public ZELVizCore::IContentRenderer {
  public:
    static constexpr double kDefaultSag = 0.1;
    static constexpr double kDefaultStep = 0.0;
    static constexpr double kDefaultMaxAngle = 15.0;

    double GetTesselationSag(bool& isDefault) const override;
    double GetTesselationStep(bool& isDefault) const override;
    double GetTesselationMaxAngle(bool& isDefault) const override;

    // A negative or not-a-number value puts that parameter back to its default.
    void SetParameters(double sag, double step, double maxAngle);

  private:
    double sag_ = kDefaultSag;
    double step_ = kDefaultStep;
    double maxAngle_ = kDefaultMaxAngle;
};

}  // namespace TavoHost
