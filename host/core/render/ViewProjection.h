#pragma once

#include <optional>

#include "SceneContent.h"

namespace TavoHost {

// A ray in world coordinates; `direction` has length 1.
struct WorldRay {
    Point3 origin;
    Point3 direction;
};

// How a camera maps the world onto a picture of `width` x `height` pixels:
// the matrices OpenGL draws with and the ray through any point of the
// picture, from the same numbers, so that a pick hits what the frame shows.
class ViewProjection {
  public:
    // `bounds` of the content set the depth range; the vertical opening angle
    // is in degrees.
    ViewProjection(const Point3& eye, const Point3& target, const Point3& up,
                   double fieldOfViewDegrees, int width, int height,
                   const std::optional<Bounds>& bounds);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Column-major, as glLoadMatrixd takes them.
    const double* ViewMatrix() const { return view_; }
    const double* ProjectionMatrix() const { return projection_; }
    // The ray from the eye through the point (x, y) of the picture, in pixels
    // from its top left corner: pixel (i, j) spans x in [i, i + 1).
    WorldRay RayThrough(double x, double y) const;

  private:
    Point3 eye_;
    Point3 forward_;
    Point3 right_;
    Point3 up_;
    double tanHalfAngle_;
    int width_;
    int height_;
    double view_[16];
    double projection_[16];
};

}  // namespace TavoHost
