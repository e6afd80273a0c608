/*
 * Renders small scenes without a window and checks pixels, frames, pick rays and saved PNG files
 * against values worked out from the camera's geometry. The shared fixture sets known colours; a
 * test then loads a model, places the camera, renders at a small size and looks at chosen pixels
 * or at the share of pixels in one colour. Picks go by the size of the last picture, so a render
 * comes before them. The tests of saving also list the folder afterwards, because a save may
 * replace its target but must leave no other file behind.
 */
#include <sys/stat.h>

#include <cmath>

#include "ControllerEventKinds.h"
#include "CoreTestSupport.h"
#include "PictureChecks.h"
#include "RgbImage.h"
#include "TextEncoding.h"

namespace TavoCoreTest {
namespace {

using TavoHost::Color;
using TavoHost::HeadlessCamera;
using TavoHost::RgbImage;
using TavoTest::ColourNear;
using TavoTest::IsColour;
using TavoTest::ReadPng;
using TavoTest::ShareOf;

// A cube of side 2 around the origin.
const char* const kCubeObj =
    "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\n"
    "v -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
    "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";

constexpr double kPi = 3.14159265358979323846;

// The distance from which operation A shows the cube whole.
double FittedDistance() {
    // The cube's corners lie sqrt(3) from its centre, and a sphere of radius r touches the sides
    // of the view cone when its centre is r / sin(half the angle) away. Dividing by 360 instead of
    // 180 halves the angle while turning degrees into radians. For 45 degrees this gives 1.732 /
    // 0.3827, about 4.526.
    return std::sqrt(3.0) / std::sin(HeadlessCamera::kFieldOfViewDegrees * kPi / 360.0);
}

class RenderTest : public CoreTest {
  protected:
    void SetUp() override {
        TavoHost::ViewSettings& settings = core.GetViewSettings();
        settings.faceColor = kFace;
        settings.edgeColor = kEdge;
        settings.vertexColor = kVertex;
        settings.background[0] = kTop;
        settings.background[1] = kBottom;
    }
    // Loads `obj` and looks at it from the front, as the open command does.
    void ShowFromTheFront(const char* obj) {
        // The model has to be there first, since operation A places the camera by the content;
        // operation B then turns the view to the front.
        Load(folder.Write("model.obj", obj));
        HeadlessCamera& camera = Session().GetView3D()->Camera();
        camera.CameraOperationA();
        camera.CameraOperationB();
    }
    const RgbImage& Render(int width, int height) {
        // The result is a reference handed on from the view, not a copy, so the tests finish with
        // one picture before they ask for the next.
        return Session().GetView3D()->RenderImage(width, height);
    }

    // The colours must stay far apart for a pixel to tell what was drawn there. Even the blend
    // from kTop to kBottom keeps clear of kFace: where its red is 200, its green is about 209, not
    // 150.
    static constexpr Color kFace{200, 150, 40};
    static constexpr Color kEdge{200, 0, 0};
    static constexpr Color kVertex{0, 0, 200};
    static constexpr Color kTop{250, 250, 250};
    static constexpr Color kBottom{20, 60, 100};
};

TEST_F(RenderTest, AFittedCubeCoversItsShareInTheFaceColourOverTheBackground) {
    ShowFromTheFront(kCubeObj);
    const RgbImage& image = Render(64, 64);
    ASSERT_EQ(image.width, 64);
    ASSERT_EQ(image.height, 64);

    // The front face looks straight at the light, so it shows the face colour itself.
    EXPECT_TRUE(ColourNear(image, 32, 32, kFace, 3));
    // By the share worked out below, the face spans about 44 of the 64 pixels, from 10 to 54, so
    // this point off the centre is still on it.
    EXPECT_TRUE(ColourNear(image, 20, 44, kFace, 3));
    // The corners show the background, top colour above and bottom colour below.
    EXPECT_TRUE(ColourNear(image, 0, 0, kTop, 4));
    // Red falls by 230 over 64 rows, about 3.6 a row, so a tolerance of 4 allows for a corner
    // pixel that is a little way into the blend.
    EXPECT_TRUE(ColourNear(image, 63, 63, kBottom, 4));
    // Seen from the front, only the front face shows: its side over the
    // height that the view shows at its depth.
    const double seen = 1.0 / ((FittedDistance() - 1.0) * std::tan(22.5 * kPi / 180.0));
    // With a distance of 4.526 the expected side is 1 / (3.526 * 0.4142), about 0.685 of the
    // picture, and the expected share is its square, about 0.47.
    const double share = ShareOf(image, [](const std::uint8_t* p) { return IsColour(p, kFace); });
    EXPECT_NEAR(share, seen * seen, 0.03);
}

TEST_F(RenderTest, TransparentFacesBlendWithTheBackground) {
    // One background colour from top to bottom makes the expected blend independent of the row.
    core.GetViewSettings().background[1] = kTop;
    core.GetViewSettings().faceAlpha = 153;
    ShowFromTheFront(kCubeObj);
    const RgbImage& image = Render(32, 32);
    const double a = 153.0 / 255.0;
    const auto blend = [a](int face, int back) {
        // Rounds after each layer, as a picture with whole-number channels does. With an alpha of
        // 0.6, red goes from 250 to 0.6 * 200 + 0.4 * 250 = 220.
        return static_cast<int>(std::lround(a * face + (1 - a) * back));
    };
    // The back face and then the front face lie over the centre pixel; both
    // face the light (faces are lit on both sides).
    const Color once{blend(kFace.red, kTop.red), blend(kFace.green, kTop.green),
                     blend(kFace.blue, kTop.blue)};
    // Blending a second time gives (208, 166, 74), where one layer gives (220, 190, 124). The two
    // differ by far more than the tolerance of 4, so a back face left out would show.
    const Color overOnce{blend(kFace.red, once.red), blend(kFace.green, once.green),
                         blend(kFace.blue, once.blue)};
    EXPECT_TRUE(ColourNear(image, 16, 16, overOnce, 4));
}

TEST_F(RenderTest, CurvesAreDrawnInTheEdgeColourAndPointsInTheVertexColour) {
    struct Case {
        const char* obj;
        Color colour;
    };
    for (const Case& c : {Case{kLinesObj, kEdge}, Case{kPointsObj, kVertex}}) {
        SCOPED_TRACE(c.obj);
        ShowFromTheFront(c.obj);
        const RgbImage& image = Render(48, 48);
        const Color drawn = c.colour;
        const double share =
            ShareOf(image, [&](const std::uint8_t* p) { return IsColour(p, drawn); });
        // Something must be drawn, yet lines and points have to stay thin: less than a fifth of
        // the 2304 pixels.
        EXPECT_GT(share, 0.0);
        EXPECT_LT(share, 0.2);
        EXPECT_EQ(ShareOf(image, [](const std::uint8_t* p) { return IsColour(p, kFace); }), 0.0);
    }
}

TEST_F(RenderTest, OperationABringsContentOutOfSightIntoTheMiddle) {
    Load(folder.Write("square.obj", kSquareObj));  // around (5, 5, 0), off the default view
    // Without this check, the one after operation A could pass even if the operation did nothing.
    EXPECT_FALSE(ColourNear(Render(32, 32), 16, 16, kFace, 3));
    Session().GetView3D()->Camera().CameraOperationA();
    EXPECT_TRUE(ColourNear(Render(32, 32), 16, 16, kFace, 3));
}

TEST_F(RenderTest, OperationBShowsTheFrontFaceAgain) {
    ShowFromTheFront(kCubeObj);
    HeadlessCamera& camera = Session().GetView3D()->Camera();
    const double distance = FittedDistance();
    // The eye keeps nearly its fitted distance, 0.99 of it, so what changes is the direction: the
    // cube's upright edge at (1, 1) now points at the camera.
    camera.LookFrom({distance * 0.7, distance * 0.7, 0.1}, {0, 0, 0}, {0, 0, 1});
    const RgbImage& aslant = Render(32, 32);
    // Seen along a diagonal, two faces meet at the middle, each lit at an angle.
    EXPECT_FALSE(ColourNear(aslant, 16, 16, kFace, 3));
    camera.CameraOperationB();
    EXPECT_TRUE(ColourNear(Render(32, 32), 16, 16, kFace, 3));
}

TEST_F(RenderTest, AFrameShowsTheCameraOfItsRenderEvenWhenDrawnLater) {
    Load(folder.Write("square.obj", kSquareObj));
    TavoHost::HeadlessView& view = *Session().GetView3D();
    view.Camera().CameraOperationA();
    // Counted after operation A, so that the difference is the work of operation C alone.
    const int before = view.RenderCount();
    view.Camera().CameraOperationC();
    EXPECT_EQ(view.RenderCount(), before + 1);
    // Moves the camera after the render but before the frame is asked for. A frame drawn with the
    // camera as it stands now would have the origin at its centre instead of the square.
    view.Camera().LookFrom({0, 0, 10}, {0, 0, 0}, {0, 1, 0});  // away from the square
    const RgbImage& frame = view.LastFrame();
    EXPECT_EQ(frame.width, TavoHost::HeadlessView::kDefaultWidth);
    EXPECT_EQ(frame.height, TavoHost::HeadlessView::kDefaultHeight);
    EXPECT_TRUE(ColourNear(frame, frame.width / 2, frame.height / 2, kFace, 3));
}

// Content counts only where its pixels are: out of sight, or no content at
// all, the frame shows nothing.
TEST_F(RenderTest, AFrameShowsContentOnlyWhileTheCameraSeesIt) {
    TavoHost::HeadlessView& view = *Session().GetView3D();
    EXPECT_FALSE(view.LastFrameShowsContent());  // nothing rendered yet
    Render(16, 16);
    EXPECT_FALSE(view.LastFrameShowsContent());  // an empty document

    ShowFromTheFront(kCubeObj);
    Render(16, 16);
    EXPECT_TRUE(view.LastFrameShowsContent());
    view.Camera().LookFrom({0, 0, 10}, {0, 0, 20}, {0, 1, 0});  // the cube behind the eye
    Render(16, 16);
    EXPECT_FALSE(view.LastFrameShowsContent());
    // Points alone, a few pixels each, count too.
    Load(folder.Write("points.obj", kPointsObj));
    // The camera still looks away from the origin after the step before, so the points have to be
    // brought into sight first.
    view.Camera().FitContent();
    Render(16, 16);
    EXPECT_TRUE(view.LastFrameShowsContent());
}

TEST_F(RenderTest, APickAtTheCentreOfAFittedCubeHitsItsFrontFace) {
    ShowFromTheFront(kCubeObj);
    // An odd size puts the centre of pixel 32 at 32.5, exactly half of 65, so the ray runs
    // straight down the axis. With 64 pixels it would pass half a pixel to the side.
    Render(65, 65);
    EventRecorder recorder;
    // Added after the load and the render, so that the recorder holds the events of the pick and
    // nothing earlier.
    Session().GetController()->AddListener(&recorder);
    std::wstring error;
    ASSERT_TRUE(Answered(core.PickAt(32, 32), error)) << TavoCore::Utf16ToUtf8(error);
    Session().GetController()->RemoveListener(&recorder);
    EXPECT_EQ(recorder.kinds, std::vector<int>{TavoHost::EventKind::RayFired});

    ZELVizCore::Ray ray;
    ASSERT_TRUE(Session().GetPickRay(ray, 0));
    const double distance = FittedDistance();
    EXPECT_NEAR(ray.origin[0], 0.0, 1e-5);
    EXPECT_NEAR(ray.origin[1], 0.0, 1e-5);
    EXPECT_NEAR(ray.origin[2], distance, 1e-5);
    EXPECT_NEAR(ray.direction[0], 0.0, 1e-5);
    EXPECT_NEAR(ray.direction[1], 0.0, 1e-5);
    EXPECT_NEAR(ray.direction[2], -1.0, 1e-5);
    // The direction has length 1, so the parameter is the distance from the eye to the hit: the
    // front face lies at z = 1, about 4.526 - 1 = 3.526 away.
    EXPECT_NEAR(ray.parameter, distance - 1.0, 1e-6);
}

TEST_F(RenderTest, APickPastTheContentHitsNothingAndOneOutsideThePictureFails) {
    ShowFromTheFront(kCubeObj);
    Render(40, 30);
    std::wstring error;
    ASSERT_TRUE(Answered(core.PickAt(0, 0), error));
    ZELVizCore::Ray ray;
    ASSERT_TRUE(Session().GetPickRay(ray, 0));
    // A pick that meets nothing still succeeds and leaves a ray; the parameter of -1 marks the
    // miss.
    EXPECT_EQ(ray.parameter, -1.0);
    EXPECT_LT(ray.direction[0], 0.0f);  // towards the top left corner
    // Pixel rows count downwards while y points up, so row 0 gives a positive y.
    EXPECT_GT(ray.direction[1], 0.0f);

    // Columns run from 0 to 39 and rows from 0 to 29, so these are the first pixels beyond each of
    // the four sides. A failed pick also leaves no ray behind, not even that of the pick before.
    for (const auto& [x, y] : {std::pair{40, 0}, {0, 30}, {-1, 5}, {5, -1}}) {
        EXPECT_FALSE(Answered(core.PickAt(x, y), error));
        EXPECT_FALSE(Session().GetPickRay(ray, 0));
    }
    EXPECT_EQ(error, L"The pixel (5, -1) lies outside the picture of 40 x 30 pixels.");
}

TEST_F(RenderTest, SaveViewImageWritesThePictureAsAPngFile) {
    ShowFromTheFront(kCubeObj);
    const std::wstring target = folder.Write("view.png", "old contents");
    std::wstring error;
    ASSERT_TRUE(Answered(core.SaveViewImage(Narrow(target), 48, 32), error))
        << TavoCore::Utf16ToUtf8(error);

    const RgbImage image = ReadPng(folder.Path() / "view.png");
    ASSERT_EQ(image.width, 48);
    ASSERT_EQ(image.height, 32);
    EXPECT_TRUE(ColourNear(image, 24, 16, kFace, 3));
    EXPECT_TRUE(ColourNear(image, 0, 0, kTop, 5));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"model.obj", "view.png"}));
    EXPECT_EQ(Session().GetView3D()->Width(), 48);  // picks now use this size
}

TEST_F(RenderTest, AFailedSaveViewImageSaysWhyAndLeavesTheFolderAlone) {
    ShowFromTheFront(kCubeObj);
    const std::wstring existing = folder.Write("keep.png", "old contents");
    fs::create_directory(folder.Path() / "sub");
    struct Case {
        std::wstring name;
        int width;
        int height;
        std::wstring error;
    };
    const std::wstring sub = folder.Name("sub");
    const std::wstring missing = folder.Name("missing/view.png");
    const Case cases[] = {
        {existing, 0, 10,
         L"A picture of 0 x 10 pixels cannot be made: each side must be 1 to 4096 pixels."},
        {existing, 10, 4097,
         L"A picture of 10 x 4097 pixels cannot be made: each side must be 1 to 4096 pixels."},
        {sub, 10, 10, L"Cannot write \"" + sub + L"\": it is a folder."},
        {missing, 10, 10, L"Cannot write \"" + missing + L"\": No such file or directory"},
        {L"", 10, 10, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TavoCore::Utf16ToUtf8(c.name));
        std::wstring error;
        EXPECT_FALSE(Answered(core.SaveViewImage(Narrow(c.name), c.width, c.height), error));
        // A case that lists no text asks just for some message, whatever its wording.
        if (!c.error.empty()) {
            EXPECT_EQ(error, c.error);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
    EXPECT_EQ(ReadBytes(folder.Path() / "keep.png"), "old contents");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"keep.png", "model.obj", "sub"}));
}

// A picture goes where a save would put a file: through a link, keeping the
// mode of the file it replaces, and never over something that is no file.
TEST_F(RenderTest, SaveViewImageReplacesFilesAsASaveDoes) {
    ShowFromTheFront(kCubeObj);
    fs::create_directory(folder.Path() / "real");
    WriteBytes(folder.Path() / "real/view.png", "old contents");
    // The modes 0640 and 0600 differ from the 0644 that a new file gets under the common umask of
    // 022, so a replacement that did not take over the old mode would show.
    fs::permissions(folder.Path() / "real/view.png", fs::perms(0640));
    // A relative target is resolved from the folder of the link, so this leads to real/view.png.
    fs::create_symlink("real/view.png", folder.Path() / "link.png");
    WriteBytes(folder.Path() / "private.png", "old contents");
    fs::permissions(folder.Path() / "private.png", fs::perms(0600));
    // Opening a pipe for writing waits until someone reads from it, so a save has to refuse it by
    // its kind and not by trying.
    ASSERT_EQ(mkfifo((folder.Path() / "pipe.png").c_str(), 0600), 0);

    std::wstring error;
    for (const char* name : {"link.png", "private.png"}) {
        EXPECT_TRUE(Answered(core.SaveViewImage(Narrow(folder.Name(name)), 8, 6), error))
            << Narrow(error);
    }
    // symlink_status looks at the link itself. A save that renamed a new file over the name would
    // have turned the link into a plain file.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder.Path() / "link.png")));
    EXPECT_EQ(ReadPng(folder.Path() / "real/view.png").width, 8);
    EXPECT_EQ(fs::status(folder.Path() / "real/view.png").permissions(), fs::perms(0640));
    EXPECT_EQ(ReadPng(folder.Path() / "private.png").height, 6);
    EXPECT_EQ(fs::status(folder.Path() / "private.png").permissions(), fs::perms(0600));

    const int rendersBefore = Session().GetView3D()->RenderCount();
    EXPECT_FALSE(Answered(core.SaveViewImage(Narrow(folder.Name("pipe.png")), 8, 6), error));
    EXPECT_EQ(error,
              L"Cannot write \"" + folder.Name("pipe.png") + L"\": it is not a regular file.");
    EXPECT_EQ(Session().GetView3D()->RenderCount(), rendersBefore) << "refused before rendering";
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(folder.Path() / "pipe.png")));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"link.png", "model.obj", "pipe.png",
                                                          "private.png", "real"}));
    // The picture was written through the link, so its real folder too must be free of leftovers.
    EXPECT_EQ(EntriesOf(folder.Path() / "real"), std::vector<std::string>{"view.png"});
}

}  // namespace
}  // namespace TavoCoreTest
