#pragma once

#include <functional>
#include <optional>

#include "SceneContent.h"
#include "ZELVizCore/View3D.h"

namespace TavoHost {

// Where a camera stands and how wide it sees: the eye, the point it looks at,
// the up direction and the vertical opening angle in degrees.
struct CameraPose {
    Point3 eye;
    Point3 target;
    Point3 up;
    double fieldOfViewDegrees = 45.0;
};

// The sides the content can be looked at from. With +Y up and the default
// view along -Z: front looks from +Z, right from +X, top from +Y (with -Z up
// in the picture), iso from (+1, +1, +1).
enum class ViewSide { Front, Back, Left, Right, Top, Bottom, Iso };

// The camera of the headless view: an eye looking at a target, with an up
// direction and a vertical opening angle.
//
// Operation A fits the content: it aims at the centre of the content's
//   bounds from far enough away to see all of it, keeping the direction it
//   looks in. Without content it changes nothing.
// Operation B restores the default orientation: it looks along -Z with +Y
//   up, keeping the target and the distance to it.
// Operation C refreshes: it renders the view once.
// The flag is "follow content": while it is on, every view update that a
//   content change causes also fits the content (as A). It is off at first.
class HeadlessCamera : public ZELVizCore::Camera {
  public:
    static constexpr double kDefaultDistance = 10.0;
    static constexpr double kFieldOfViewDegrees = 45.0;

    // `bounds` answers the content's current bounds; `render` renders the view.
    HeadlessCamera(std::function<std::optional<Bounds>()> bounds, std::function<void()> render);

    bool GetCameraFlag() const override { return followContent_; }
    void SetCameraFlag(bool flag) override { followContent_ = flag; }
    void CameraOperationA() override { FitContent(); }
    void CameraOperationB() override { RestoreDefaultOrientation(); }
    void CameraOperationC() override { render_(); }

    void FitContent();
    void RestoreDefaultOrientation();
    // Places the camera as a file's own camera says.
    void LookFrom(const Point3& eye, const Point3& target, const Point3& up);
    // Looks at the content from `side` and fits it (as A); without content
    // it only turns, keeping the target and the distance to it.
    void LookFromSide(ViewSide side);

    const Point3& GetEye() const { return eye_; }
    const Point3& GetTarget() const { return target_; }
    const Point3& GetUp() const { return up_; }
    double GetFieldOfView() const { return fieldOfView_; }
    // The vertical opening angle in degrees, more than 0 and less than 180.
    void SetFieldOfView(double degrees) { fieldOfView_ = degrees; }

    CameraPose GetPose() const { return {eye_, target_, up_, fieldOfView_}; }
    // The pose must hold finite numbers, an eye apart from the target, an up
    // direction not along the view and an angle as SetFieldOfView takes it.
    void SetPose(const CameraPose& pose);

  private:
    std::function<std::optional<Bounds>()> bounds_;
    std::function<void()> render_;
    bool followContent_ = false;
    Point3 eye_{0.0, 0.0, kDefaultDistance};
    Point3 target_{0.0, 0.0, 0.0};
    Point3 up_{0.0, 1.0, 0.0};
    double fieldOfView_ = kFieldOfViewDegrees;
};

}  // namespace TavoHost
