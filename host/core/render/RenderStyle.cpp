/*
 * Converts display settings with channels from 0 to 255 into the floating-point colours that
 * drawing takes.
 */
#include "RenderStyle.h"

#include "ViewSettings.h"

namespace TavoHost {
namespace {

// 200 becomes about 0.784; values outside 0 to 255 are not clamped.
float Channel(int value) {
    return static_cast<float>(value) / 255.0f;
}

RenderStyle::Rgba ToRgba(const Color& color, int alpha) {
    return {Channel(color.red), Channel(color.green), Channel(color.blue), Channel(alpha)};
}

}  // namespace

RenderStyle StyleOf(const ViewSettings& settings) {
    RenderStyle style;
    style.face = ToRgba(settings.faceColor, settings.faceAlpha);
    style.edge = ToRgba(settings.edgeColor, settings.edgeAlpha);
    style.vertex = ToRgba(settings.vertexColor, settings.vertexAlpha);
    // The background has no opacity setting, so 255 makes it opaque.
    style.backgroundTop = ToRgba(settings.background[0], 255);
    style.backgroundBottom = ToRgba(settings.background[1], 255);
    return style;
}

}  // namespace TavoHost
