/*
 * Turns, shifts or scales the offset between a camera's eye and its target in answer to a user's
 * input, then hands the result back through LookFrom. Each move reads the camera afresh, keeps
 * nothing between calls and does not render, so the caller must ask for a new frame. FrameOf
 * supplies the perpendicular axes the moves work along, and the up vector written back comes from
 * that frame rather than from the camera's stored one.
 */
#include "CameraMoves.h"

#include <cmath>

namespace TavoHost {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The nearest the eye comes to the target, relative to its distance now.
constexpr double kSmallestDistance = 1e-9;

Point3 Minus(const Point3& a, const Point3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Point3 Plus(const Point3& a, const Point3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Point3 Scaled(const Point3& a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double Dot(const Point3& a, const Point3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Point3 Cross(const Point3& a, const Point3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(const Point3& a) {
    return std::sqrt(Dot(a, a));
}
// A zero vector comes back unchanged instead of being divided by zero. FrameOf relies on this to
// notice a cross product that vanished.
Point3 Unit(const Point3& a) {
    const double length = Length(a);
    return length > 0.0 ? Scaled(a, 1.0 / length) : a;
}

// `v` turned by `angle` radians about the unit axis `axis` (Rodrigues).
Point3 Rotated(const Point3& v, const Point3& axis, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return Plus(Plus(Scaled(v, c), Scaled(Cross(axis, v), s)),
                Scaled(axis, Dot(axis, v) * (1.0 - c)));
}

// The camera's frame: the way it looks, its right and its up, all unit.
struct Frame {
    Point3 forward;
    Point3 right;
    Point3 up;
};

Frame FrameOf(const HeadlessCamera& camera) {
    Frame frame;
    frame.forward = Unit(Minus(camera.GetTarget(), camera.GetEye()));
    frame.right = Unit(Cross(frame.forward, camera.GetUp()));
    if (Length(frame.right) == 0.0) {  // up along the view: any right will do
        // Looking along +Y with up +Y, the first cross product is zero, and forward x X gives
        // right = (0, 0, -1). If the view runs along X this one vanishes too, which leaves Z as
        // the last choice.
        frame.right = Unit(Cross(frame.forward, Point3{1.0, 0.0, 0.0}));
        if (Length(frame.right) == 0.0) {
            frame.right = Unit(Cross(frame.forward, Point3{0.0, 0.0, 1.0}));
        }
    }
    // Right and forward are already perpendicular unit vectors, so their cross product needs no
    // Unit.
    frame.up = Cross(frame.right, frame.forward);
    return frame;
}

}  // namespace

void Orbit(HeadlessCamera& camera, double yaw, double pitch) {
    if (!std::isfinite(yaw) || !std::isfinite(pitch)) {
        return;
    }
    const Frame frame = FrameOf(camera);
    Point3 offset = Minus(camera.GetEye(), camera.GetTarget());
    // The minus sign makes a positive yaw carry the eye to the camera's left: from (0, 0, 10)
    // around the origin with up +Y, a yaw of pi/2 puts it at (-10, 0, 0).
    offset = Rotated(offset, frame.up, -yaw);
    // The pitch axis has to turn with the yaw, or it would no longer be perpendicular to the new
    // offset and the pitch would tilt the picture sideways.
    const Point3 right = Rotated(frame.right, frame.up, -yaw);
    offset = Rotated(offset, right, -pitch);
    const Point3 up = Rotated(frame.up, right, -pitch);
    camera.LookFrom(Plus(camera.GetTarget(), offset), camera.GetTarget(), up);
}

void Pan(HeadlessCamera& camera, double right, double up) {
    if (!std::isfinite(right) || !std::isfinite(up)) {
        return;
    }
    const Frame frame = FrameOf(camera);
    const double distance = Length(Minus(camera.GetTarget(), camera.GetEye()));
    const double height =
        2.0 * distance * std::tan(HeadlessCamera::kFieldOfViewDegrees * kPi / 360.0);
    // The camera moves against the arguments so that the content appears to move with them. With a
    // height of 8 units, right = 0.25 shifts eye and target 2 units to the left.
    const Point3 shift = Plus(Scaled(frame.right, -right * height), Scaled(frame.up, -up * height));
    camera.LookFrom(Plus(camera.GetEye(), shift), Plus(camera.GetTarget(), shift), frame.up);
}

void Dolly(HeadlessCamera& camera, double factor) {
    if (!std::isfinite(factor) || factor <= 0.0) {
        return;
    }
    const Point3 offset = Minus(camera.GetEye(), camera.GetTarget());
    const double distance = Length(offset);
    if (distance == 0.0) {
        return;
    }
    // From a distance of 10, factor 2 gives 5. Factor 1e12 would give 1e-11 and is held at 1e-8,
    // so the eye stays apart from the target and the view direction is not lost.
    const double wanted = std::fmax(distance / factor, distance * kSmallestDistance);
    camera.LookFrom(Plus(camera.GetTarget(), Scaled(offset, wanted / distance)), camera.GetTarget(),
                    FrameOf(camera).up);
}

}  // namespace TavoHost
