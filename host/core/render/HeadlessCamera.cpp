/*
 * Holds the eye, target, up direction and opening angle of a view and moves them to fit or face
 * the content. The bounds callback is asked at each fit, so a fit uses the content of that moment.
 * The methods that move the camera do not render; rendering goes through the separate callback
 * behind CameraOperationC.
 */
#include "HeadlessCamera.h"

#include <cmath>
#include <utility>

namespace TavoHost {
namespace {

constexpr double kPi = 3.14159265358979323846;

Point3 Minus(const Point3& a, const Point3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Point3 PlusScaled(const Point3& a, const Point3& d, double s) {
    return {a.x + d.x * s, a.y + d.y * s, a.z + d.z * s};
}
double Length(const Point3& a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

}  // namespace

HeadlessCamera::HeadlessCamera(std::function<std::optional<Bounds>()> bounds,
                               std::function<void()> render)
    : bounds_(std::move(bounds)), render_(std::move(render)) {}

void HeadlessCamera::FitContent() {
    const std::optional<Bounds> bounds = bounds_();
    if (!bounds) {
        return;
    }
    Point3 direction = Minus(target_, eye_);  // towards the target
    double length = Length(direction);
    if (length == 0.0) {
        // Eye and target coincide, so there is no direction to keep and the default view along -Z
        // is used.
        direction = {0.0, 0.0, -1.0};
        length = 1.0;
    }
    // A single point or a flat speck still needs some room around it.
    const double radius = bounds->Radius() > 0.0 ? bounds->Radius() : 1.0;
    // The distance at which a sphere of this radius just touches the edges of the opening angle.
    // For 45 degrees and radius 1 it is 1 / sin(22.5 degrees), about 2.61.
    const double distance = radius / std::sin(fieldOfView_ * kPi / 360.0);
    target_ = bounds->Centre();
    eye_ = PlusScaled(target_, direction, -distance / length);
}

void HeadlessCamera::RestoreDefaultOrientation() {
    const double distance = Length(Minus(eye_, target_));
    eye_ = {target_.x, target_.y, target_.z + (distance > 0.0 ? distance : kDefaultDistance)};
    up_ = {0.0, 1.0, 0.0};
}

void HeadlessCamera::LookFromSide(ViewSide side) {
    struct Look {
        Point3 fromTarget;  // towards the eye
        Point3 up;
    };
    // Gives the iso direction unit length like the other six, so that scaling by the distance
    // keeps the distance.
    const double s = 1.0 / std::sqrt(3.0);
    // Indexed by the value of ViewSide, so the rows must stay in the order of that enum. Top and
    // bottom need an up along Z, because +Y would lie along the view.
    const Look looks[] = {
        {{0, 0, 1}, {0, 1, 0}},   // front
        {{0, 0, -1}, {0, 1, 0}},  // back
        {{-1, 0, 0}, {0, 1, 0}},  // left
        {{1, 0, 0}, {0, 1, 0}},   // right
        {{0, 1, 0}, {0, 0, -1}},  // top
        {{0, -1, 0}, {0, 0, 1}},  // bottom
        {{s, s, s}, {0, 1, 0}},   // iso
    };
    const Look& look = looks[static_cast<int>(side)];
    const double distance = Length(Minus(eye_, target_));
    eye_ = PlusScaled(target_, look.fromTarget, distance > 0.0 ? distance : kDefaultDistance);
    up_ = look.up;
    // Must come after the eye has moved, since the fit keeps the current direction and changes
    // just the target and distance.
    FitContent();
}

void HeadlessCamera::SetPose(const CameraPose& pose) {
    eye_ = pose.eye;
    target_ = pose.target;
    up_ = pose.up;
    fieldOfView_ = pose.fieldOfViewDegrees;
}

void HeadlessCamera::LookFrom(const Point3& eye, const Point3& target, const Point3& up) {
    eye_ = eye;
    target_ = target;
    up_ = up;
}

}  // namespace TavoHost
