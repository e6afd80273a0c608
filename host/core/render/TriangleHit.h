#pragma once

#include <optional>

#include "FrameGeometry.h"
#include "ViewProjection.h"

namespace TavoHost {

// The distance along `ray` to the first triangle of `geometry` that it meets
// in front of its origin; empty when it meets none. Both sides of a triangle
// count.
std::optional<double> FirstTriangleHit(const FrameGeometry& geometry, const WorldRay& ray);

}  // namespace TavoHost
