/*
 * Builds an orthonormal camera frame from eye, target and up, and derives both the OpenGL matrices
 * and the picking rays from it. The constructor computes everything once; RayThrough then reuses
 * the same axes and half-angle tangent, so changing one side without the other would make picks
 * miss what is drawn.
 */
#include "ViewProjection.h"

#include <algorithm>
#include <cmath>

namespace TavoHost {
namespace {

constexpr double kPi = 3.14159265358979323846;

Point3 Minus(const Point3& a, const Point3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Point3 Scaled(const Point3& a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
Point3 Plus(const Point3& a, const Point3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
double Dot(const Point3& a, const Point3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Point3 Cross(const Point3& a, const Point3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// `fallback` when `a` has no length (or none that is a number).
Point3 Normalized(const Point3& a, const Point3& fallback) {
    const double length = std::sqrt(Dot(a, a));
    return length > 0.0 && std::isfinite(length) ? Scaled(a, 1.0 / length) : fallback;
}

}  // namespace

ViewProjection::ViewProjection(const Point3& eye, const Point3& target, const Point3& up,
                               double fieldOfViewDegrees, int width, int height,
                               const std::optional<Bounds>& bounds)
    : eye_(eye), width_(width), height_(height) {
    // With the eye on the target there is no direction, so the view goes along -z.
    forward_ = Normalized(Minus(target, eye), {0.0, 0.0, -1.0});
    // An up direction along the line of sight says nothing about the roll;
    // any perpendicular one will do.
    right_ = Normalized(Cross(forward_, up), Normalized(Cross(forward_, {1.0, 0.0, 0.0}),
                                                        Cross(forward_, {0.0, 1.0, 0.0})));
    // The given up need not be perpendicular to the view; this one is, and has length 1.
    up_ = Cross(right_, forward_);
    // Dividing by 360 halves the angle as well as converting it to radians: 90 degrees gives tan
    // 45 = 1.
    tanHalfAngle_ = std::tan(fieldOfViewDegrees * kPi / 360.0);

    // The third row is negated because OpenGL's camera looks along its own -z.
    const double rows[3][3] = {{right_.x, right_.y, right_.z},
                               {up_.x, up_.y, up_.z},
                               {-forward_.x, -forward_.y, -forward_.z}};
    std::fill(view_, view_ + 16, 0.0);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            view_[c * 4 + r] = rows[r][c];
        }
        // The rotated eye position, negated, so that the eye lands at the origin.
        view_[12 + r] = -(rows[r][0] * eye.x + rows[r][1] * eye.y + rows[r][2] * eye.z);
    }
    view_[15] = 1.0;

    // The depth range holds the content's bounding sphere, with a little room.
    double nearPlane = 0.01;
    double farPlane = 100.0;
    if (bounds) {
        // The floor keeps near and far apart when the content is a single point.
        const double radius = std::max(bounds->Radius(), 1e-6) * 1.01;
        const double centre = Dot(Minus(bounds->Centre(), eye), forward_);
        // Stays positive even when all content lies behind the eye.
        farPlane = std::max(centre + radius, 1e-3);
        // An eye inside the sphere would give a negative near plane; the floor limits far to 10000
        // times near. Radius 10 seen from 100 away gives 89.9 to 110.1.
        nearPlane = std::max(centre - radius, farPlane * 1e-4);
    }
    const double aspect = static_cast<double>(width) / height;
    std::fill(projection_, projection_ + 16, 0.0);
    projection_[0] = 1.0 / (tanHalfAngle_ * aspect);
    projection_[5] = 1.0 / tanHalfAngle_;
    // Together with the entry at 14, this maps the near plane to depth -1 and the far plane to 1.
    projection_[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    projection_[11] = -1.0;
    projection_[14] = 2.0 * farPlane * nearPlane / (nearPlane - farPlane);
}

WorldRay ViewProjection::RayThrough(double x, double y) const {
    const double aspect = static_cast<double>(width_) / height_;
    const double across = (2.0 * x / width_ - 1.0) * tanHalfAngle_ * aspect;
    // Pixel rows count downwards while up_ points upwards, so the sign is opposite to that of
    // across; y = 0 gives the top edge.
    const double upwards = (1.0 - 2.0 * y / height_) * tanHalfAngle_;
    const Point3 direction = Plus(forward_, Plus(Scaled(right_, across), Scaled(up_, upwards)));
    return {eye_, Normalized(direction, forward_)};
}

}  // namespace TavoHost
