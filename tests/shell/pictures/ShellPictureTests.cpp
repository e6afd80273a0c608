// Pictures written by the real shell: a script renders a known model through
// tavo-shell, and the PNG file it wrote is read back and looked at.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "PictureChecks.h"

namespace {

namespace fs = std::filesystem;
using TavoHost::Color;
using TavoHost::RgbImage;
using TavoTest::ColourNear;
using TavoTest::IsColour;
using TavoTest::ReadPng;
using TavoTest::ShareOf;

constexpr double kPi = 3.14159265358979323846;

class ShellPictureTest : public ::testing::Test {
  protected:
    ShellPictureTest() {
        std::string pattern = (fs::temp_directory_path() / "tavo-pictures-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            folder_ = pattern;
        }
    }
    ~ShellPictureTest() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Runs `script` through the shell in the scratch folder, where it finds
    // the examples' models under models/; answers what it printed.
    std::string RunShell(const std::string& script) {
        std::ofstream(folder_ / "script.js") << script;
        fs::create_symlink(TAVO_EXAMPLE_MODELS, folder_ / "models");
        const std::string command =
            "cd '" + folder_.string() + "' && '" TAVO_SHELL_PATH "' script.js >out.txt 2>err.txt";
        status_ = std::system(command.c_str());
        return Read("out.txt");
    }
    std::string Read(const std::string& name) const {
        std::ostringstream text;
        text << std::ifstream(folder_ / name).rdbuf();
        return text.str();
    }

    fs::path folder_;
    int status_ = -1;
};

// The unit cube, fitted and seen head on: the front face shows the face
// colour itself over the background's run from colour 1 to colour 2.
TEST_F(ShellPictureTest, AFittedCubeShowsItsFrontFaceInTheFaceColour) {
    RunShell(
        "App.open('models/cube.obj');\n"
        "App.setDefaultFaceColor(App.Color.RGB(200, 150, 40));\n"
        "App.setBackgroundColor(1, App.Color.RGB(250, 250, 250));\n"
        "App.setBackgroundColor(2, App.Color.RGB(20, 60, 100));\n"
        "View.saveImage('cube.png', 101, 101);\n");
    ASSERT_EQ(status_, 0) << Read("err.txt");
    EXPECT_EQ(Read("err.txt"), "");

    const RgbImage image = ReadPng(folder_ / "cube.png");
    ASSERT_EQ(image.width, 101);
    ASSERT_EQ(image.height, 101);
    const Color face{200, 150, 40};
    EXPECT_TRUE(ColourNear(image, 50, 50, face, 3));
    EXPECT_TRUE(ColourNear(image, 0, 0, {250, 250, 250}, 4));
    EXPECT_TRUE(ColourNear(image, 100, 100, {20, 60, 100}, 4));

    // The eye is fitted to the cube's bounding sphere, so the front face,
    // one unit from the centre's plane minus a half, spans this share of
    // each side.
    const double eyeToFace = std::sqrt(3.0) / 2 / std::sin(22.5 * kPi / 180) - 0.5;
    const double side = 0.5 / (eyeToFace * std::tan(22.5 * kPi / 180));
    EXPECT_NEAR(ShareOf(image, [&](const std::uint8_t* p) { return IsColour(p, face); }),
                side * side, 0.01);
}

// The documentation colour scheme's face colour is the colour the picture
// draws the faces with.
TEST_F(ShellPictureTest, TheDocumentationColourSchemeIsWhatThePictureShows) {
    const std::string printed = RunShell(
        "App.open('models/cube.obj');\n"
        "Docs.setColorScheme('gold', false);\n"
        "var c = Host.viewSettings().faceColor;\n"
        "print(c.red, c.green, c.blue);\n"
        "View.saveImage('gold.png', 64, 48);\n");
    ASSERT_EQ(status_, 0) << Read("err.txt");
    Color face{};
    ASSERT_EQ(std::sscanf(printed.c_str(), "open! (as Polygon Mesh Document)\n%d %d %d", &face.red,
                          &face.green, &face.blue),
              3)
        << printed;
    const RgbImage image = ReadPng(folder_ / "gold.png");
    ASSERT_EQ(image.width, 64);
    EXPECT_TRUE(ColourNear(image, 32, 24, face, 3));
    EXPECT_FALSE(ColourNear(image, 0, 0, face, 3));
}

// A one-colour background makes every other pixel content.
const char* const kPlainBackground =
    "App.setBackgroundColor(1, App.Color.RGB(255, 255, 255));\n"
    "App.setBackgroundColor(2, App.Color.RGB(255, 255, 255));\n";

double Coverage(const RgbImage& image) {
    return ShareOf(image, [](const std::uint8_t* p) { return !IsColour(p, {255, 255, 255}); });
}

// The pyramid (base 1 x 1 at z = 0, apex 1 above its centre), fitted from
// each side: each picture shows it, from the side and from the axis ends
// alike, and the sides that see it differently draw different pictures.
TEST_F(ShellPictureTest, EverySideShowsTheContent) {
    const char* const sides[] = {"front", "back", "left", "right", "top", "bottom", "iso"};
    std::string script = std::string("App.open('models/pyramid.obj');\n") + kPlainBackground;
    for (const char* side : sides) {
        script += std::string("View.setView('") + side + "');\nView.saveImage('" + side +
                  ".png', 80, 60);\n";
    }
    RunShell(script);
    ASSERT_EQ(status_, 0) << Read("err.txt");
    EXPECT_EQ(Read("err.txt"), "");
    for (const char* side : sides) {
        const RgbImage image = ReadPng(folder_ / (std::string(side) + ".png"));
        ASSERT_EQ(image.width, 80) << side;
        // Fitted to its bounding sphere, the pyramid fills a fair share of
        // the picture but never all of it.
        EXPECT_GT(Coverage(image), 0.05) << side;
        EXPECT_LT(Coverage(image), 0.6) << side;
    }
    // Seen from above, the base's square outline fills more than the
    // triangle seen from the front.
    EXPECT_GT(Coverage(ReadPng(folder_ / "top.png")), Coverage(ReadPng(folder_ / "front.png")));
    EXPECT_NE(ReadPng(folder_ / "front.png").pixels, ReadPng(folder_ / "iso.png").pixels);
}

// A camera that looks away writes a blank picture with a warning that names
// it; a fit brings the content back, without a warning.
TEST_F(ShellPictureTest, ACameraLookingAwayWarnsAndFitBringsTheContentBack) {
    RunShell(std::string("App.open('models/cube.obj');\n") + kPlainBackground +
             "View.setCamera({ eye: [0, 0, 5], target: [0, 0, 9] });\n"
             "View.saveImage('away.png', 64, 48);\n"
             "View.fit();\n"
             "View.saveImage('back.png', 64, 48);\n"
             "print(JSON.stringify(View.camera().target));\n");
    ASSERT_EQ(status_, 0) << Read("err.txt");
    EXPECT_EQ(Read("err.txt"),
              "Warning: away.png: the picture shows no content (the document is empty, or the "
              "camera looks away from it; View.fit() aims at it)\n");
    EXPECT_EQ(Read("out.txt"), "open! (as Polygon Mesh Document)\n[0.5,0.5,0.5]\n");
    const RgbImage away = ReadPng(folder_ / "away.png");
    ASSERT_EQ(away.width, 64);  // written all the same
    EXPECT_EQ(Coverage(away), 0);
    EXPECT_GT(Coverage(ReadPng(folder_ / "back.png")), 0.1);
}

TEST_F(ShellPictureTest, AnEmptyDocumentWarnsAndStillWritesThePicture) {
    RunShell("View.saveImage('empty.png', 8, 8);\nView.fit();\n");
    ASSERT_EQ(status_, 0) << Read("err.txt");
    EXPECT_EQ(Read("err.txt"),
              "Warning: empty.png: the picture shows no content (the document is empty, or the "
              "camera looks away from it; View.fit() aims at it)\n");
    EXPECT_EQ(ReadPng(folder_ / "empty.png").width, 8);
}

// Import adds the pyramid beside the cube and leaves the camera on the cube;
// a fit then takes both in, and the picture shows more.
TEST_F(ShellPictureTest, ImportLeavesTheCameraAndFitTakesInTheImportedPart) {
    const std::string printed =
        RunShell(std::string("App.open('models/cube.obj');\n") + kPlainBackground +
                 "var before = JSON.stringify(View.camera());\n"
                 "View.saveImage('cube.png', 61, 61);\n"
                 "App.import('models/pyramid.obj');\n"
                 "print(JSON.stringify(View.camera()) === before);\n"
                 "View.saveImage('imported.png', 61, 61);\n"
                 "View.fit();\n"
                 "print(JSON.stringify(View.camera().target));\n"
                 "View.saveImage('both.png', 61, 61);\n");
    ASSERT_EQ(status_, 0) << Read("err.txt");
    EXPECT_EQ(printed,
              "open! (as Polygon Mesh Document)\nImported into the existing Polygon Mesh "
              "Document.\ntrue\n[1.5,0.5,0.5]\n");
    // Unmoved, the camera still frames the cube alone: the pyramid lies
    // outside the picture, whose centre is the cube's front face.
    const RgbImage cube = ReadPng(folder_ / "cube.png");
    const RgbImage imported = ReadPng(folder_ / "imported.png");
    ASSERT_EQ(imported.width, 61);
    EXPECT_EQ(Coverage(imported), Coverage(cube));
    EXPECT_FALSE(IsColour(imported.At(30, 30), {255, 255, 255}));
    // Fitted to both, the centre falls into the gap between them, and
    // content lies on either side of it.
    const RgbImage both = ReadPng(folder_ / "both.png");
    ASSERT_EQ(both.width, 61);
    EXPECT_TRUE(IsColour(both.At(30, 30), {255, 255, 255}));
    EXPECT_FALSE(IsColour(both.At(20, 30), {255, 255, 255}));
    EXPECT_FALSE(IsColour(both.At(42, 30), {255, 255, 255}));
}

}  // namespace
