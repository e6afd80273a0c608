#pragma once

#include "HeadlessCamera.h"

namespace TavoHost {

// The moves a person makes with the mouse in a 3D view, on the view's
// camera. Each keeps the camera's up direction at a right angle to the way it
// looks, so that the moves can follow one another without drifting.

// Turns the eye around the target: `yaw` radians about the up direction,
// then `pitch` radians about the camera's right direction.
void Orbit(HeadlessCamera& camera, double yaw, double pitch);

// Moves eye and target together across the view: `right` and `up` are
// fractions of the height that the view shows at the target's distance.
void Pan(HeadlessCamera& camera, double right, double up);

// Brings the eye towards the target by `factor` (above 1 nearer, below 1
// farther), never onto it. A factor that is not a positive finite number
// changes nothing.
void Dolly(HeadlessCamera& camera, double factor);

}  // namespace TavoHost
