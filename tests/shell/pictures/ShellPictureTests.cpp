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

}  // namespace
