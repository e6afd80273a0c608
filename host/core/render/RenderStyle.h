#pragma once

namespace TavoHost {

struct ViewSettings;

// The colours a frame is drawn with, as OpenGL takes them: red, green, blue
// and opacity from 0 to 1.
struct RenderStyle {
    struct Rgba {
        float red = 0.0f;
        float green = 0.0f;
        float blue = 0.0f;
        float alpha = 1.0f;
    };
    Rgba face{0.784f, 0.784f, 0.784f, 1.0f};  // mesh faces
    Rgba edge;                                // curves
    Rgba vertex;                              // point clouds
    Rgba backgroundTop{1.0f, 1.0f, 1.0f, 1.0f};
    Rgba backgroundBottom{1.0f, 1.0f, 1.0f, 1.0f};
};

// The display defaults that scripts set: background colour 1 at the top of
// the picture, colour 2 at the bottom.
RenderStyle StyleOf(const ViewSettings& settings);

}  // namespace TavoHost
