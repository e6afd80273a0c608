/*
 * Checks the script functions that read and move the camera, using the shell's real function table
 * over a fake core. Script calls go through the engine to the table's functions, and the tests
 * then look at the pose, the side and the fit count recorded in the fake. Settings are merged into
 * the pose already there, so the outcome of a call depends on the calls before it. Refused calls
 * must leave all of that state alone.
 */
#include <string>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "bridge/ShellFunctionTable.h"
#include "bridge/ShellFunctions.h"

namespace TavoShellTest {
namespace {

using TavoHost::CameraPose;
using TavoHost::Point3;
using TavoHost::ViewSide;

class CameraFunctionsTest : public ::testing::Test {
  protected:
    CameraFunctionsTest() {
        TavoShell::DefineShellFunctions(engine.Context(), TavoShell::ShellFunctionTable(),
                                        services);
    }

    // The literal after the call becomes the script's value when nothing was thrown; otherwise it
    // is String(e), which puts the error's type before its message. One comparison thus checks
    // both.
    std::wstring ErrorOf(const std::wstring& call) {
        return Eval(engine, L"try { " + call + L"; 'no error' } catch (e) { String(e) }");
    }

    FakeCoreAccess core;
    const TavoShell::ShellServices services{&core, "/the/program/folder", {}};
    TavoShell::DuktapeEngine engine;
};

void ExpectPoint(const Point3& p, double x, double y, double z) {
    // Exact comparison is intended: the coordinates are passed through, not computed.
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.z, z);
}

TEST_F(CameraFunctionsTest, CameraAnswersThePoseAsArraysAndDegrees) {
    // Eye and target hold six different numbers, so a swapped axis or a swapped point shows up in
    // the text.
    core.camera = CameraPose{{1, 2, 3}, {4, 5, 6}, {0, 0, 1}, 30};
    EXPECT_EQ(Eval(engine, L"JSON.stringify(View.camera())"),
              L"{\"eye\":[1,2,3],\"target\":[4,5,6],\"up\":[0,0,1],\"fov\":30}");
}

TEST_F(CameraFunctionsTest, SetCameraChangesOnlyWhatIsGiven) {
    // Up has to change along with the eye here. The fake starts with its target at the origin and
    // its up along y, so an eye on the y axis alone would be refused, as the case with eye [0, 10,
    // 0] below shows.
    EXPECT_EQ(ErrorOf(L"View.setCamera({ eye: [0, 5, 0], up: [0, 0, -1] })"), L"no error");
    ExpectPoint(core.camera.eye, 0, 5, 0);
    ExpectPoint(core.camera.target, 0, 0, 0);
    ExpectPoint(core.camera.up, 0, 0, -1);
    EXPECT_EQ(core.camera.fieldOfViewDegrees, 45);

    // A setting present but undefined counts as not given, so the target stays. 179.5 lies just
    // inside the upper bound, which itself is excluded.
    EXPECT_EQ(ErrorOf(L"View.setCamera({ fov: 179.5, target: undefined })"), L"no error");
    ExpectPoint(core.camera.eye, 0, 5, 0);
    ExpectPoint(core.camera.target, 0, 0, 0);
    EXPECT_EQ(core.camera.fieldOfViewDegrees, 179.5);

    // No settings at all is a valid call that changes nothing; the pose is still the sum of the
    // two calls before.
    EXPECT_EQ(ErrorOf(L"View.setCamera({})"), L"no error");
    EXPECT_EQ(Eval(engine, L"JSON.stringify(View.camera())"),
              L"{\"eye\":[0,5,0],\"target\":[0,0,0],\"up\":[0,0,-1],\"fov\":179.5}");
}

// Each refused call leaves the camera as it was, also the parts it gave
// correctly.
TEST_F(CameraFunctionsTest, RefusedSettingsThrowAndChangeNothing) {
    // The first cases fail on one value alone, the later ones on how values combine or on their
    // type. With eye x at 1e308 and target x at -1e308 both are finite, but their difference of
    // 2e308 is beyond the largest double, about 1.8e308, and becomes infinite. Up [0, 0, 2] is
    // refused because the starting view runs along z; its length plays no part. The call with
    // "fob" also gives a valid eye and fov, which must not be applied.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"View.setCamera({ eye: [0, 0, NaN] })",
         L"RangeError: View.setCamera: eye must hold finite numbers"},
        {L"View.setCamera({ target: [Infinity, 0, 0] })",
         L"RangeError: View.setCamera: target must hold finite numbers"},
        {L"View.setCamera({ eye: [1, 1, 1], up: [0, -Infinity, 0] })",
         L"RangeError: View.setCamera: up must hold finite numbers"},
        {L"View.setCamera({ fov: 0 })",
         L"RangeError: View.setCamera: fov must be a number of degrees above 0 and below 180"},
        {L"View.setCamera({ fov: 180 })",
         L"RangeError: View.setCamera: fov must be a number of degrees above 0 and below 180"},
        {L"View.setCamera({ fov: NaN })",
         L"RangeError: View.setCamera: fov must be a number of degrees above 0 and below 180"},
        {L"View.setCamera({ fov: -10 })",
         L"RangeError: View.setCamera: fov must be a number of degrees above 0 and below 180"},
        // The eye given alone is checked against the target already set.
        {L"View.setCamera({ eye: [0, 0, 0] })",
         L"RangeError: View.setCamera: the eye and the target must be apart, at a finite "
         L"distance"},
        {L"View.setCamera({ eye: [1e308, 0, 0], target: [-1e308, 0, 0] })",
         L"RangeError: View.setCamera: the eye and the target must be apart, at a finite "
         L"distance"},
        // Up along the view, either way, and the zero vector.
        {L"View.setCamera({ up: [0, 0, 2] })",
         L"RangeError: View.setCamera: up must be a direction that does not lie along the view "
         L"from the eye to the target"},
        {L"View.setCamera({ eye: [0, 10, 0], fov: 60 })",
         L"RangeError: View.setCamera: up must be a direction that does not lie along the view "
         L"from the eye to the target"},
        {L"View.setCamera({ up: [0, 0, 0] })",
         L"RangeError: View.setCamera: up must be a direction that does not lie along the view "
         L"from the eye to the target"},
        {L"View.setCamera({ eye: [1, 2, 3], fov: 30, fob: 40 })",
         L"RangeError: View.setCamera: unknown setting \"fob\"; the settings are: eye, target, "
         L"up, fov"},
        {L"View.setCamera({ eye: [1, 2] })",
         L"TypeError: View.setCamera: eye must be an array of 3 numbers, got number[]"},
        {L"View.setCamera({ up: '0 1 0' })",
         L"TypeError: View.setCamera: up must be an array of 3 numbers, got string"},
        {L"View.setCamera({ fov: '45' })",
         L"TypeError: View.setCamera: fov must be a number, got string"},
        {L"View.setCamera([1, 2, 3])",
         L"TypeError: View.setCamera: argument 1 (camera) must be an object of camera settings, "
         L"got number[]"},
        {L"View.setCamera()",
         L"TypeError: View.setCamera: argument 1 (camera) is missing; it must be an object of "
         L"camera settings"},
        {L"View.setView('side')",
         L"RangeError: View.setView: the side must be one of front, back, left, right, top, "
         L"bottom, iso"},
        {L"View.setView('Front')",
         L"RangeError: View.setView: the side must be one of front, back, left, right, top, "
         L"bottom, iso"},
        {L"View.setView(1)",
         L"TypeError: View.setView: argument 1 (side) must be a string, got number"},
    };
    // A copy of the starting pose. Comparing after every call points at the one that changed
    // something, and it keeps the start equal for all cases, which those that give only an eye or
    // only an up depend on.
    const CameraPose before = core.camera;
    for (const auto& [call, message] : cases) {
        EXPECT_EQ(ErrorOf(call), message) << call;
        ExpectPoint(core.camera.eye, before.eye.x, before.eye.y, before.eye.z);
        ExpectPoint(core.camera.target, before.target.x, before.target.y, before.target.z);
        ExpectPoint(core.camera.up, before.up.x, before.up.y, before.up.z);
        EXPECT_EQ(core.camera.fieldOfViewDegrees, before.fieldOfViewDegrees) << call;
    }
    // The refused setView calls must fail before they reach the core, so no side and no fit is
    // recorded.
    EXPECT_FALSE(core.lookedFrom.has_value());
    EXPECT_EQ(core.fits, 0);
}

TEST_F(CameraFunctionsTest, FitAndEachSideReachTheCore) {
    EXPECT_EQ(ErrorOf(L"View.fit()"), L"no error");
    EXPECT_EQ(core.fits, 1);
    const std::pair<const wchar_t*, ViewSide> sides[] = {
        {L"front", ViewSide::Front}, {L"back", ViewSide::Back}, {L"left", ViewSide::Left},
        {L"right", ViewSide::Right}, {L"top", ViewSide::Top},   {L"bottom", ViewSide::Bottom},
        {L"iso", ViewSide::Iso},
    };
    // Neighbouring sides differ, so a call that did not reach the core would leave the previous
    // side in place and fail here. The names must match exactly; 'Front' is refused above.
    for (const auto& [name, side] : sides) {
        EXPECT_EQ(ErrorOf(L"View.setView('" + std::wstring(name) + L"')"), L"no error") << name;
        // An empty optional equals no side, so this also fails if nothing was recorded.
        EXPECT_EQ(core.lookedFrom, side) << name;
    }
}

}  // namespace
}  // namespace TavoShellTest
