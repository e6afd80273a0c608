#pragma once

namespace ZELVizCore {

// The ray of a ray fire event. Plain data: readers rely on the field order.
struct Ray {
    float origin[3] = {0.0f, 0.0f, 0.0f};
    float direction[3] = {0.0f, 0.0f, 0.0f};
    double parameter = 0.0;
};

}  // namespace ZELVizCore
