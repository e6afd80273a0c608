/*
 * Tests a session's view: how its camera is placed, when it renders, and what its renderer reports
 * about tessellation. The camera tests set a known pose, run one or more operations, and compare
 * eye, target and up with values worked out from geometry. Content, where a test needs it, is a
 * square centred away from the origin, so a target moved onto it differs from the starting one.
 * Render tests compare RenderCount before and after a call. Some tests drive the camera through
 * the ZELVizCore interface and others through HeadlessCamera; both reach the same object, so a
 * change made through one shows in the other.
 */
#include <cmath>
#include <limits>

#include "ControllerEventKinds.h"
#include "CoreTestSupport.h"
#include "HeadlessRenderer.h"

namespace TavoCoreTest {
namespace {

using TavoHost::HeadlessCamera;
using TavoHost::HeadlessRenderer;
using TavoHost::Point3;

// Finds the camera by asking the view at run time for the provider interface. The result is null
// when the view does not implement it, so the first test asserts on it, while later tests
// dereference it directly.
ZELVizCore::Camera* CameraOf(TavoCore::ASession& session) {
    auto* provider = dynamic_cast<ZELVizCore::ICameraProvider*>(session.GetView3D());
    return provider != nullptr ? provider->GetCamera() : nullptr;
}

double Distance(const Point3& a, const Point3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

// Compares each coordinate within an absolute 1e-9, since the expected values come from square
// roots and sines. Failures are reported at these lines rather than the caller's, so a caller that
// loops needs a trace of its own.
void ExpectPoint(const Point3& p, double x, double y, double z) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
    EXPECT_NEAR(p.z, z, 1e-9);
}

TEST_F(CoreTest, TheViewIsACameraProvider) {
    ZELVizCore::Camera* camera = CameraOf(Session());
    ASSERT_NE(camera, nullptr);
    // Compares addresses: the interface must hand out the view's own camera, not a copy.
    EXPECT_EQ(camera, &Session().GetView3D()->Camera());
    EXPECT_FALSE(camera->GetCameraFlag());
    camera->SetCameraFlag(true);
    EXPECT_TRUE(camera->GetCameraFlag());
}

TEST_F(CoreTest, OperationAFitsTheContentKeepingTheDirection) {
    Load(folder.Write("square.obj", kSquareObj));  // centre (5, 5, 0), radius sqrt(2)
    HeadlessCamera& camera = Session().GetView3D()->Camera();
    camera.LookFrom({0, 0, 0}, {1, 0, 0}, {0, 0, 1});  // looking along +X
    camera.CameraOperationA();

    ExpectPoint(camera.GetTarget(), 5, 5, 0);
    // A sphere of radius r just touches the edges of the view when the eye is r / sin(half the
    // angle) from its centre. Dividing by 360 instead of 180 halves the angle while turning it
    // into radians. With a half angle of 22.5° this is 1.4142 / 0.3827, about 3.70, which puts the
    // eye near x = 1.30.
    const double expected = std::sqrt(2.0) / std::sin(HeadlessCamera::kFieldOfViewDegrees *
                                                      3.14159265358979323846 / 360.0);
    EXPECT_NEAR(Distance(camera.GetEye(), camera.GetTarget()), expected, 1e-9);
    EXPECT_NEAR(camera.GetEye().y, 5, 1e-9);  // still looking along +X
    EXPECT_LT(camera.GetEye().x, 5);
    ExpectPoint(camera.GetUp(), 0, 0, 1);
}

TEST_F(CoreTest, OperationAWithoutContentLeavesTheCameraAlone) {
    HeadlessCamera& camera = Session().GetView3D()->Camera();
    camera.LookFrom({1, 2, 3}, {4, 5, 6}, {0, 1, 0});
    camera.CameraOperationA();
    ExpectPoint(camera.GetEye(), 1, 2, 3);
    ExpectPoint(camera.GetTarget(), 4, 5, 6);
}

TEST_F(CoreTest, OperationBRestoresTheDefaultOrientationAroundTheTarget) {
    HeadlessCamera& camera = Session().GetView3D()->Camera();
    // The eye starts 3 from the target along +X. Operation B keeps that distance but moves the eye
    // to the +Z side with +Y up, hence (0, 0, 3).
    camera.LookFrom({3, 0, 0}, {0, 0, 0}, {0, 0, 1});
    camera.CameraOperationB();
    ExpectPoint(camera.GetEye(), 0, 0, 3);
    ExpectPoint(camera.GetTarget(), 0, 0, 0);
    ExpectPoint(camera.GetUp(), 0, 1, 0);
}

// Each side turns the view around the content and fits it: the eye lies on
// the side's axis from the centre, at the fitted distance, with the side's up.
TEST_F(CoreTest, EachSideLooksAtTheContentFromItsAxisAndFits) {
    Load(folder.Write("square.obj", kSquareObj));  // centre (5, 5, 0), radius sqrt(2)
    const double fitted = std::sqrt(2.0) / std::sin(22.5 * 3.14159265358979323846 / 180.0);
    // Gives (s, s, s) length 1, as 3 * (1/3) = 1, so scaling it by the fitted distance is right
    // for Iso too: the eye lands near (7.13, 7.13, 2.13).
    const double s = 1 / std::sqrt(3.0);
    const struct {
        TavoHost::ViewSide side;
        Point3 towardsEye;
        // Top and Bottom look along Y, so their up cannot be Y as well; they use -Z and +Z.
        Point3 up;
    } cases[] = {
        {TavoHost::ViewSide::Front, {0, 0, 1}, {0, 1, 0}},
        {TavoHost::ViewSide::Back, {0, 0, -1}, {0, 1, 0}},
        {TavoHost::ViewSide::Left, {-1, 0, 0}, {0, 1, 0}},
        {TavoHost::ViewSide::Right, {1, 0, 0}, {0, 1, 0}},
        {TavoHost::ViewSide::Top, {0, 1, 0}, {0, 0, -1}},
        {TavoHost::ViewSide::Bottom, {0, -1, 0}, {0, 0, 1}},
        {TavoHost::ViewSide::Iso, {s, s, s}, {0, 1, 0}},
    };
    HeadlessCamera& camera = Session().GetView3D()->Camera();
    for (const auto& c : cases) {
        // Names the failing side by its enum value, as the helper's failure lines are the same for
        // all of them.
        SCOPED_TRACE(static_cast<int>(c.side));
        // Starting afresh each time keeps a side from passing on the pose the previous one left.
        camera.LookFrom({-7, 3, 1}, {0, 1, 0}, {0, 0, 1});  // anywhere, looking elsewhere
        camera.LookFromSide(c.side);
        ExpectPoint(camera.GetTarget(), 5, 5, 0);
        ExpectPoint(camera.GetEye(), 5 + c.towardsEye.x * fitted, 5 + c.towardsEye.y * fitted,
                    c.towardsEye.z * fitted);
        ExpectPoint(camera.GetUp(), c.up.x, c.up.y, c.up.z);
    }
}

TEST_F(CoreTest, ASideWithoutContentOnlyTurnsAroundTheTarget) {
    HeadlessCamera& camera = Session().GetView3D()->Camera();
    // The eye is 4 from the target along +Z, so Right must put it 4 along +X: (1 + 4, 2, 3).
    // Nothing is loaded, so neither target nor distance may change.
    camera.LookFrom({1, 2, 7}, {1, 2, 3}, {0, 1, 0});
    camera.LookFromSide(TavoHost::ViewSide::Right);
    ExpectPoint(camera.GetEye(), 5, 2, 3);
    ExpectPoint(camera.GetTarget(), 1, 2, 3);
}

// A wider angle fits from nearer, and the view's rays open by the angle.
TEST_F(CoreTest, TheFieldOfViewSetsTheFittedDistanceAndThePicturesRays) {
    Load(folder.Write("square.obj", kSquareObj));
    HeadlessCamera& camera = Session().GetView3D()->Camera();
    // Half of 90° is 45°, whose sine is sqrt(0.5), so the fitted distance is exactly 2. Starting
    // 20 away makes sure the fit has to move the eye.
    camera.SetPose({{5, 5, 20}, {5, 5, 0}, {0, 1, 0}, 90});
    EXPECT_EQ(camera.GetFieldOfView(), 90);
    camera.FitContent();
    EXPECT_NEAR(Distance(camera.GetEye(), camera.GetTarget()), std::sqrt(2.0) / std::sqrt(0.5),
                1e-9);
    // Picks look through the same angle: the centre of the top left pixel of
    // a picture of W x H lies 1 - 1/H of the way to the top edge, where
    // tan(45°) = 1, and (W - 1) / H to the left, the picture being W/H wide.
    // No frame is drawn: a test that forks after this one must not inherit
    // the drawing library's threads.
    TavoHost::HeadlessView& view = *Session().GetView3D();
    // Held as doubles so that the divisions below are not integer ones.
    const double width = view.Width();
    const double height = view.Height();
    const TavoHost::WorldRay ray = view.PickAt(0, 0).ray;
    // The camera looks along -Z, so -z is the depth, and dividing by it makes the check
    // independent of the ray's length. For a 4 x 2 picture the slopes would be 0.5 up and 1.5 to
    // the left; x and z are both negative there, so their quotient is positive.
    EXPECT_NEAR(ray.direction.y / -ray.direction.z, 1 - 1 / height, 1e-9);
    EXPECT_NEAR(ray.direction.x / ray.direction.z, (width - 1) / height, 1e-9);
}

TEST_F(CoreTest, TheOpenSequenceLooksAtTheContentFromTheFront) {
    Load(folder.Write("square.obj", kSquareObj));
    ZELVizCore::Camera& camera = *CameraOf(Session());
    // Operation A brings the target to the content's centre, and B then turns around that target,
    // which leaves the eye straight in front of it on the +Z side.
    camera.CameraOperationA();
    camera.CameraOperationB();
    const HeadlessCamera& state = Session().GetView3D()->Camera();
    ExpectPoint(state.GetTarget(), 5, 5, 0);
    EXPECT_NEAR(state.GetEye().x, 5, 1e-9);
    EXPECT_NEAR(state.GetEye().y, 5, 1e-9);
    EXPECT_GT(state.GetEye().z, 0);
}

TEST_F(CoreTest, OperationCRendersTheViewOnce) {
    const int before = Session().GetView3D()->RenderCount();
    CameraOf(Session())->CameraOperationC();
    EXPECT_EQ(Session().GetView3D()->RenderCount(), before + 1);
}

TEST_F(CoreTest, ContentChangesRenderOnlyWhileUpdatingIsOn) {
    TavoHost::HeadlessView& view = *Session().GetView3D();
    const int start = view.RenderCount();
    Session().NotifyContentChanged();
    EXPECT_EQ(view.RenderCount(), start + 1);

    // The call returns the previous setting, so repeating it shows that the first call took
    // effect.
    EXPECT_TRUE(Session().EnableUpdateOnContentModified(false));   // was on
    EXPECT_FALSE(Session().EnableUpdateOnContentModified(false));  // now off
    Session().NotifyContentChanged();
    Session().NotifyContentChanged();
    EXPECT_EQ(view.RenderCount(), start + 1);
    EXPECT_TRUE(view.IsStale());

    EXPECT_FALSE(Session().EnableUpdateOnContentModified(true));
    EXPECT_TRUE(Session().EnableUpdateOnContentModified(true));
    EXPECT_EQ(view.RenderCount(), start + 1);  // switching on alone does not render
    // Adds a single render, however many changes went by while updating was off.
    Session().NotifyContentChanged();
    EXPECT_EQ(view.RenderCount(), start + 2);
}

TEST_F(CoreTest, UpdateViewRendersWhenForcedOrStale) {
    TavoHost::HeadlessView& view = *Session().GetView3D();
    const int start = view.RenderCount();
    Session().UpdateView(false);  // up to date
    EXPECT_EQ(view.RenderCount(), start);
    Session().UpdateView(true);
    EXPECT_EQ(view.RenderCount(), start + 1);

    // With updating off, the change only marks the view stale. The next unforced update renders
    // once and clears the mark, so the one after it does nothing.
    Session().EnableUpdateOnContentModified(false);
    Session().NotifyContentChanged();
    Session().UpdateView(false);
    EXPECT_EQ(view.RenderCount(), start + 2);
    EXPECT_FALSE(view.IsStale());
    Session().UpdateView(false);
    EXPECT_EQ(view.RenderCount(), start + 2);
}

TEST_F(CoreTest, TheFlagMakesContentChangesFitTheContent) {
    Load(folder.Write("square.obj", kSquareObj));
    ZELVizCore::Camera& camera = *CameraOf(Session());
    Session().NotifyContentChanged();
    // The origin is the target the camera starts with, so this also shows that loading did not fit
    // the view.
    ExpectPoint(Session().GetView3D()->Camera().GetTarget(), 0, 0, 0);  // flag off: not followed

    camera.SetCameraFlag(true);
    Session().NotifyContentChanged();
    ExpectPoint(Session().GetView3D()->Camera().GetTarget(), 5, 5, 0);
}

TEST_F(CoreTest, NotifyContentChangedTellsTheListeners) {
    EventRecorder events;
    Session().GetController()->AddListener(&events);
    Session().EnableUpdateOnContentModified(false);
    Session().NotifyContentChanged();  // also while updating is off
    // The controller was given a pointer to a local object, so it is unregistered before that
    // object goes out of scope.
    Session().GetController()->RemoveListener(&events);
    // Compares the whole list, so a repeated or additional event fails too.
    EXPECT_EQ(events.kinds, std::vector<int>{TavoHost::EventKind::ContentChanged});
}

// One set of parameters to apply, and for each value whether the renderer should report it as the
// default.
struct Tessellation {
    double sag, step, maxAngle;
    bool sagDefault, stepDefault, maxAngleDefault;
};

TEST_F(CoreTest, TessellationParametersReportWhetherTheyAreAtTheirDefaults) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Negative values and NaN select the default, and passing the default value itself also counts
    // as being at it. Zero differs by parameter: a step of 0.0 is reported as default, a sag of
    // 0.0 is not.
    const Tessellation cases[] = {
        {-1, -1, -1, true, true, true},
        {0.5, -1, -1, false, true, true},
        {-1, 2.0, -1, true, false, true},
        {-1, -1, 30.0, true, true, false},
        {HeadlessRenderer::kDefaultSag, 0.0, HeadlessRenderer::kDefaultMaxAngle, true, true, true},
        {nan, nan, nan, true, true, true},
        {0.0, 1.0, 5.0, false, false, false},
    };
    // Fetched once before the loop, so the parameters set on the core must reach a renderer that
    // is already in use.
    const ZELVizCore::IContentRenderer& renderer = *Session().GetContentRenderer();
    for (const Tessellation& c : cases) {
        core.SetTessellationParameters(c.sag, c.step, c.maxAngle);
        // Starts as the opposite of the expected answer, so a getter that never writes its out
        // parameter fails.
        bool isDefault = !c.sagDefault;
        const double sag = renderer.GetTesselationSag(isDefault);
        EXPECT_EQ(isDefault, c.sagDefault);
        EXPECT_EQ(sag, c.sagDefault ? HeadlessRenderer::kDefaultSag : c.sag);
        isDefault = !c.stepDefault;
        const double step = renderer.GetTesselationStep(isDefault);
        EXPECT_EQ(isDefault, c.stepDefault);
        EXPECT_EQ(step, c.stepDefault ? HeadlessRenderer::kDefaultStep : c.step);
        isDefault = !c.maxAngleDefault;
        const double maxAngle = renderer.GetTesselationMaxAngle(isDefault);
        EXPECT_EQ(isDefault, c.maxAngleDefault);
        EXPECT_EQ(maxAngle, c.maxAngleDefault ? HeadlessRenderer::kDefaultMaxAngle : c.maxAngle);
    }
}

}  // namespace
}  // namespace TavoCoreTest
