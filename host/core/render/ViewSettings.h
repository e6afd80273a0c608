#pragma once

namespace TavoHost {

// An RGB colour as the colour helpers of scripts pass it around.
struct Color {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Color& a, const Color& b) {
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    }
};

// Display defaults that scripts set through the host's colour functions.
struct ViewSettings {
    Color faceColor{200, 200, 200};
    Color edgeColor{0, 0, 0};
    Color vertexColor{0, 0, 0};
    int faceAlpha = 255;
    int edgeAlpha = 255;
    int vertexAlpha = 255;
    Color background[2] = {{255, 255, 255}, {255, 255, 255}};  // indices 1 and 2
    int rerenderCount = 0;
};

}  // namespace TavoHost
