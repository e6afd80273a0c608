/*
 * Loads files through a session and checks what the document, the error text, the warnings and the
 * controller's events say afterwards. Two parameterized suites carry the tables: one pairs
 * readable files with the content names they must yield, the other pairs unreadable input with a
 * part of the message it must produce. The input is written into the fixture's folder or taken
 * from the test data, then goes through Load where success is expected and through TryLoad where
 * the error or the warnings matter. Tests that watch events add a recorder after the document is
 * prepared and remove it before the recorder goes out of scope.
 */
#include <string>
#include <vector>

#include "ControllerEventKinds.h"
#include "CoreTestSupport.h"
#include "TextEncoding.h"

namespace TavoCoreTest {
namespace {

using TavoHost::EventKind::CameraFromFile;
using TavoHost::EventKind::ContentLoaded;

struct ReadableCase {
    const char* fileName;
    std::string bytes;  // empty: the file is kept under data/
    const wchar_t* longIds;
    const wchar_t* shortIds;
};

// Names the case in test output; the default would print the raw bytes of the
// struct, padding included.
void PrintTo(const ReadableCase& readable, std::ostream* out) {
    *out << readable.fileName;
}

class ReadsFormats : public CoreTest, public ::testing::WithParamInterface<ReadableCase> {};

TEST_P(ReadsFormats, NamesTheKindOfContentItHolds) {
    const ReadableCase& c = GetParam();
    // Empty bytes select the kept file, so a case for a file that is really empty cannot go in
    // this table; that input is tested among the refusals.
    const std::wstring file =
        c.bytes.empty() ? DataFile(c.fileName) : folder.Write(c.fileName, c.bytes);
    Load(file);
    const TavoCore::Document& document = Session().Document();
    EXPECT_TRUE(document.HasContent());
    EXPECT_EQ(document.GetContentIdsLong(), c.longIds);
    EXPECT_EQ(document.GetContentIdsShort(), c.shortIds);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadsFormats,
    ::testing::Values(ReadableCase{"triangle.obj", kTriangleObj, L"Polygon Mesh", L"Mesh"},
                      ReadableCase{"lines.obj", kLinesObj, L"Curves", L"Curves"},
                      ReadableCase{"points.obj", kPointsObj, L"Point Cloud", L"Points"},
                      // A PLY file of bare vertices has no faces at all.
                      ReadableCase{"points.ply", "", L"Point Cloud", L"Points"},
                      ReadableCase{"triangle_with_camera.gltf", "", L"Polygon Mesh", L"Mesh"},
                      ReadableCase{
                          "facet.stl",
                          "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                          "vertex 0 1 0\nendloop\nendfacet\nendsolid t\n",
                          L"Polygon Mesh", L"Mesh"}));

TEST_F(CoreTest, AnEmptyDocumentNamesNoContent) {
    EXPECT_FALSE(Session().Document().HasContent());
    EXPECT_EQ(Session().Document().GetContentIdsLong(), L"");
    EXPECT_EQ(Session().Document().GetContentIdsShort(), L"");
}

TEST_F(CoreTest, OpeningReplacesAndAddingMergesTheContent) {
    Load(folder.Write("triangle.obj", kTriangleObj));
    Load(folder.Write("lines.obj", kLinesObj), /*open=*/true);
    // Only the second file's kind is left: had the open merged, "Mesh" would be listed too.
    EXPECT_EQ(Session().Document().GetContentIdsShort(), L"Curves");

    Load(folder.Write("points.obj", kPointsObj), /*open=*/false);
    Load(folder.Write("triangle.obj", kTriangleObj), /*open=*/false);
    // The names come in a fixed order, not in load order: the curves were loaded first and the
    // mesh last, yet the mesh leads and the curves close the list. The long form joins with a
    // comma and a space, the short form with a bare comma.
    EXPECT_EQ(Session().Document().GetContentIdsLong(), L"Polygon Mesh, Point Cloud, Curves");
    EXPECT_EQ(Session().Document().GetContentIdsShort(), L"Mesh,Points,Curves");
}

TEST_F(CoreTest, AddingToAnEmptyDocumentLoadsTheFile) {
    Load(folder.Write("triangle.obj", kTriangleObj), /*open=*/false);
    EXPECT_EQ(Session().Document().GetContentIdsShort(), L"Mesh");
}

TEST_F(CoreTest, TheReadersRecoverableComplaintsBecomeWarnings) {
    // The library named here is never written to the folder, so the reader has something to
    // complain about while the triangle itself is intact.
    const std::wstring file = folder.Write(
        "material.obj", std::string("mtllib missing.mtl\nusemtl red\n") + kTriangleObj);
    std::wstring error;
    std::vector<std::wstring> warnings{L"kept"};
    ASSERT_TRUE(TryLoad(file, true, error, warnings));
    // An ASSERT, because warnings[1] is read below and must exist.
    ASSERT_GE(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], L"kept");  // appended to, not replaced
    EXPECT_NE(warnings[1].find(L"missing.mtl"), std::wstring::npos);
}

// One input that must be refused. With `written` false, only a path is formed and no file is made,
// which is how the missing file differs from the empty one: both have empty bytes.
struct FailureCase {
    const char* what;
    const char* fileName;
    bool written;
    std::string bytes;
    const wchar_t* errorPart;
};

// A binary STL header (80 bytes) promising five facets, followed by a few bytes of one.
std::string TruncatedBinaryStl() {
    // The explicit length 4 keeps the zero bytes of the little-endian count; without it the string
    // would end after \x05. The result has 80 + 4 + 7 = 91 bytes, where five facets of 50 bytes
    // each would need 84 + 250 = 334.
    return std::string(80, 'h') + std::string("\x05\x00\x00\x00", 4) + std::string(7, '\x01');
}

void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.what;
}

class RefusesToLoad : public CoreTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RefusesToLoad, WithAClearTextLeavingTheDocumentAsItWas) {
    const FailureCase& c = GetParam();
    // Gives the document something to lose: after the refusal it must still hold this mesh.
    Load(folder.Write("kept.obj", kTriangleObj));
    const std::wstring file =
        c.written ? folder.Write(c.fileName, c.bytes) : folder.Name(c.fileName);
    std::wstring error;
    std::vector<std::wstring> warnings;
    EventRecorder events;
    // Added after the first load, so that load's own event is not recorded and an empty list means
    // the refused load reported nothing.
    Session().GetController()->AddListener(&events);

    EXPECT_FALSE(TryLoad(file, true, error, warnings)) << c.what;
    EXPECT_NE(error.find(c.errorPart), std::wstring::npos)
        << c.what << ": " << TavoCore::Utf16ToUtf8(error);
    EXPECT_EQ(Session().Document().GetContentIdsShort(), L"Mesh") << c.what;
    EXPECT_TRUE(events.kinds.empty()) << c.what;
    // The recorder is a local of this test, so the controller must let go of it first. The checks
    // above are EXPECTs, which do not return on failure, so this line is still reached.
    Session().GetController()->RemoveListener(&events);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusesToLoad,
    ::testing::Values(
        FailureCase{"missing", "absent.obj", false, "", L"does not exist"},
        FailureCase{"empty", "empty.obj", true, "", L"is empty"},
        FailureCase{"truncated binary", "cut.stl", true, TruncatedBinaryStl(), L"Cannot read"},
        FailureCase{"malformed", "bad.ply", true, "ply\nthis is not a header\n", L"Cannot read"},
        FailureCase{"bad index", "bad.obj", true, "v 1 2 3\nf 1 2 7\n",
                    L"line 2: a face names vertex 7, but the file has 1."},
        FailureCase{"no geometry", "words.obj", true, "# nothing but a comment\no empty\n",
                    L"Cannot read"},
        FailureCase{"unknown format", "notes.txt", true, "just some text\n", L"Cannot read"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
        // Test names may not contain spaces, so "truncated binary" becomes "truncated_binary". Two
        // cases must not share a `what`, since the names have to be unique within the suite.
        std::string name = info.param.what;
        for (char& c : name) {
            if (c == ' ')
                c = '_';
        }
        return name;
    });

TEST_F(CoreTest, RefusesNamesThatNameNoFile) {
    Load(folder.Write("kept.obj", kTriangleObj));
    // Has to exist and be loadable: if the name were cut at the NUL, the load would succeed and
    // the test would notice.
    const std::wstring real = folder.Write("real.obj", kTriangleObj);
    struct {
        std::wstring name;
        const wchar_t* errorPart;
    } cases[] = {
        {Wide(folder.Path()), L"is a folder"},
        {std::wstring(), L"No file name"},
        // The part before the NUL names a real file; the whole names none.
        {real + std::wstring(1, L'\0') + L"x", L"NUL"},
    };
    for (const auto& c : cases) {
        std::wstring error;
        std::vector<std::wstring> warnings;
        EXPECT_FALSE(TryLoad(c.name, true, error, warnings));
        EXPECT_NE(error.find(c.errorPart), std::wstring::npos) << TavoCore::Utf16ToUtf8(error);
    }
    // Checked once after the loop, which is enough because any refused load that emptied the
    // document would still show here.
    EXPECT_EQ(Session().Document().GetContentIdsShort(), L"Mesh");
}

TEST_F(CoreTest, ReadsAFileWhoseNameIsNotAscii) {
    // "d\u00e9j\u00e0 \U0001F600.obj": a character outside the BMP is a surrogate pair.
    const std::wstring name = TavoCore::Utf8ToUtf16("d\xC3\xA9j\xC3\xA0 \xF0\x9F\x98\x80.obj");
    // Counts UTF-16 units: four letters and a space make 5, the surrogate pair 2 and ".obj" 4,
    // together 11. It guards the conversion before the name is used to find the file.
    ASSERT_EQ(name.size(), 11u);
    folder.Write("d\xC3\xA9j\xC3\xA0 \xF0\x9F\x98\x80.obj", kTriangleObj);
    // The file was written under its UTF-8 name and is opened by the UTF-16 one, so both spellings
    // must lead to the same file.
    Load(Wide(folder.Path()) + L"/" + name);
    EXPECT_TRUE(Session().Document().HasContent());
}

TEST_F(CoreTest, AFileWithItsOwnCameraPlacesTheCameraAndSaysSoDuringTheLoad) {
    EventRecorder events;
    Session().GetController()->AddListener(&events);
    Load(DataFile("triangle_with_camera.gltf"));
    Session().GetController()->RemoveListener(&events);

    // The order counts too: the camera event comes before the one that reports the content.
    EXPECT_EQ(events.kinds, (std::vector<int>{CameraFromFile, ContentLoaded}));
    const TavoHost::HeadlessCamera& camera = Session().GetView3D()->Camera();
    EXPECT_FLOAT_EQ(camera.GetEye().x, 0.5f);
    EXPECT_FLOAT_EQ(camera.GetEye().y, 0.5f);
    EXPECT_FLOAT_EQ(camera.GetEye().z, 5.0f);
    EXPECT_LT(camera.GetTarget().z, camera.GetEye().z);  // glTF cameras look along -Z
}

// An import adds content: the camera stays where it was, and no event says
// it moved.
TEST_F(CoreTest, AnImportedFileWithItsOwnCameraLeavesTheCameraAlone) {
    Load(folder.Write("triangle.obj", kTriangleObj));
    // A reference, not a copy, so the checks at the end read the camera as it is after the import.
    TavoHost::HeadlessCamera& camera = Session().GetView3D()->Camera();
    // Eye, target and up differ from each other and from the camera in the imported file, whose
    // eye is at (0.5, 0.5, 5), so a camera taken from that file could not pass for this one.
    camera.LookFrom({1, 2, 3}, {4, 5, 6}, {0, 0, 1});
    EventRecorder events;
    Session().GetController()->AddListener(&events);
    Load(DataFile("triangle_with_camera.gltf"), /*open=*/false);
    Session().GetController()->RemoveListener(&events);

    // The same file gives two events when opened and only this one when imported. The recorder was
    // added after the triangle was loaded, so its load is not in the list.
    EXPECT_EQ(events.kinds, std::vector<int>{ContentLoaded});
    EXPECT_EQ(camera.GetEye().x, 1);
    EXPECT_EQ(camera.GetEye().y, 2);
    EXPECT_EQ(camera.GetEye().z, 3);
    EXPECT_EQ(camera.GetTarget().z, 6);
    EXPECT_EQ(camera.GetUp().z, 1);
}

// The counterpart of the camera test: opening, too, must not report a camera when the file brings
// none.
TEST_F(CoreTest, AFileWithoutACameraOnlyReportsTheLoad) {
    EventRecorder events;
    Session().GetController()->AddListener(&events);
    Load(folder.Write("triangle.obj", kTriangleObj));
    Session().GetController()->RemoveListener(&events);
    EXPECT_EQ(events.kinds, std::vector<int>{ContentLoaded});
}

}  // namespace
}  // namespace TavoCoreTest
