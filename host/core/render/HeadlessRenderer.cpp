/*
 * Stores three tessellation settings and tells, with each one read, whether it equals its default.
 * SetParameters replaces all three at once, so a caller changing one must pass the others again.
 */
#include "HeadlessRenderer.h"

namespace TavoHost {
namespace {

double Report(double value, double defaultValue, bool& isDefault) {
    // Exact comparison works because the default is stored unchanged. A caller who passes the
    // default value explicitly is also told it is the default.
    isDefault = value == defaultValue;
    return value;
}

double OrDefault(double value, double defaultValue) {
    return value >= 0.0 ? value : defaultValue;  // false for NaN as well
}

}  // namespace

double HeadlessRenderer::GetTesselationSag(bool& isDefault) const {
    return Report(sag_, kDefaultSag, isDefault);
}

double HeadlessRenderer::GetTesselationStep(bool& isDefault) const {
    return Report(step_, kDefaultStep, isDefault);
}

double HeadlessRenderer::GetTesselationMaxAngle(bool& isDefault) const {
    return Report(maxAngle_, kDefaultMaxAngle, isDefault);
}

void HeadlessRenderer::SetParameters(double sag, double step, double maxAngle) {
    // For example, (-1, 2, NaN) stores sag 0.1, step 2 and max angle 15. Zero is accepted as a
    // value.
    sag_ = OrDefault(sag, kDefaultSag);
    step_ = OrDefault(step, kDefaultStep);
    maxAngle_ = OrDefault(maxAngle, kDefaultMaxAngle);
}

}  // namespace TavoHost
