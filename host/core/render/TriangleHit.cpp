/*
 * Finds the nearest hit by testing the ray against each triangle in turn, in double precision
 * although the positions are stored as floats. The cost grows with the number of triangles, as no
 * search structure is kept.
 */
#include "TriangleHit.h"

#include <cmath>

namespace TavoHost {
namespace {

struct Vec {
    double x, y, z;
};

Vec Sub(const Vec& a, const Vec& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double Dot(const Vec& a, const Vec& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec Cross(const Vec& a, const Vec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec At(const float* p) {
    return {p[0], p[1], p[2]};
}

// The ray's distance to the triangle (a, b, c), or a negative number when it
// misses (Moeller and Trumbore's test).
double Intersect(const Vec& origin, const Vec& direction, const Vec& a, const Vec& b,
                 const Vec& c) {
    const Vec ab = Sub(b, a);
    const Vec ac = Sub(c, a);
    const Vec p = Cross(direction, ac);
    const double determinant = Dot(ab, p);
    // The sign tells which side faces the ray; comparing the magnitude lets both sides count.
    if (std::fabs(determinant) < 1e-300) {
        return -1.0;  // parallel to the triangle's plane, or a degenerate triangle
    }
    const double inverse = 1.0 / determinant;
    const Vec s = Sub(origin, a);
    // u and v are the hit's weights towards b and c; it lies inside when neither is negative and
    // their sum is at most 1.
    const double u = Dot(s, p) * inverse;
    if (u < 0.0 || u > 1.0) {
        return -1.0;
    }
    const Vec q = Cross(s, ab);
    const double v = Dot(direction, q) * inverse;
    if (v < 0.0 || u + v > 1.0) {
        return -1.0;
    }
    // From (0, 0, 5) along (0, 0, -1), the triangle (0,0,0), (1,0,0), (0,1,0) gives determinant 1,
    // u = v = 0 and distance 5.
    return Dot(ac, q) * inverse;
}

}  // namespace

std::optional<double> FirstTriangleHit(const FrameGeometry& geometry, const WorldRay& ray) {
    const Vec origin{ray.origin.x, ray.origin.y, ray.origin.z};
    const Vec direction{ray.direction.x, ray.direction.y, ray.direction.z};
    std::optional<double> nearest;
    const float* p = geometry.trianglePositions.data();
    for (std::size_t i = 0; i < geometry.TriangleCount(); ++i, p += 9) {
        const double distance = Intersect(origin, direction, At(p), At(p + 3), At(p + 6));
        // Drops misses, hits behind the origin and a hit exactly at it.
        if (distance > 0.0 && (!nearest || distance < *nearest)) {
            nearest = distance;
        }
    }
    return nearest;
}

}  // namespace TavoHost
