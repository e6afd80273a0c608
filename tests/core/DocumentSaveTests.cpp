/*
 * Loads small OBJ files into a session, saves the document under various names and checks the
 * result on disk. Successful saves are judged by opening the file in a second core, by looking at
 * its bytes, or both; refused ones by the error text and by the folder, which must hold exactly
 * the files it held before. The format follows from the extension of the name, and the text or
 * binary form from a setting made on the session before the save. Many tests finish by comparing
 * the whole folder listing, so a leftover temporary file fails them as surely as a missing result.
 */
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "TextEncoding.h"

namespace TavoCoreTest {
namespace {

bool Save(TavoCore::ASession& session, const std::wstring& file, std::wstring& error) {
    return session.SaveFile(file, error);
}

// The kinds a fresh core finds in `file`, or why it cannot open it.
std::wstring KindsOpenedFrom(const std::wstring& file) {
    // A core of its own, so the answer comes from the file and not from the document that was
    // saved.
    TavoHost::HeadlessCore reader;
    std::wstring error;
    std::vector<std::wstring> warnings;
    bool open = true;
    if (!reader.GetSession().LoadFile(file, error, open, warnings)) {
        // The reason is returned in place of the kinds, so a comparison with "Mesh" fails and
        // prints why the file could not be opened.
        return L"cannot open: " + error;
    }
    return reader.GetSession().Document().GetContentIdsShort();
}

class WritesFormats : public CoreTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WritesFormats, AFileThatReadsBackAsTheSameContent) {
    Load(folder.Write("square.obj", kSquareObj));
    const std::wstring saved = folder.Name(std::string("saved.") + GetParam());
    std::wstring error;
    ASSERT_TRUE(Save(Session(), saved, error)) << TavoCore::Utf16ToUtf8(error);

    EXPECT_EQ(KindsOpenedFrom(saved), L"Mesh");
}

// The upper-case "OBJ" checks that the case of the extension does not matter.
INSTANTIATE_TEST_SUITE_P(Extensions, WritesFormats,
                         ::testing::Values("obj", "stl", "ply", "glb", "gltf", "dae", "OBJ"));

// What the start of a saved file must be in each form of the formats that
// have two; a binary STL has a header of its own, which must not start as
// text STL does.
struct EncodingCase {
    const char* extension;
    TavoHost::FileEncoding encoding;
    const char* start;
    bool startIsText;
};

void PrintTo(const EncodingCase& c, std::ostream* out) {
    *out << c.extension << (c.encoding == TavoHost::FileEncoding::Text ? " text" : " binary");
}

class SavesInTheChosenForm : public CoreTest, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(SavesInTheChosenForm, WhichReadsBack) {
    Load(folder.Write("square.obj", kSquareObj));
    const EncodingCase& c = GetParam();
    if (c.encoding == TavoHost::FileEncoding::Text) {
        Session().SetSaveEncoding(c.encoding);  // binary is what a save writes unless asked
    }
    const std::wstring saved = folder.Name(std::string("saved.") + c.extension);
    std::wstring error;
    ASSERT_TRUE(Save(Session(), saved, error)) << TavoCore::Utf16ToUtf8(error);
    const std::string bytes = ReadBytes(folder.Path() / (std::string("saved.") + c.extension));
    // rfind with position 0 can match only at the very start, so this tests for a prefix without
    // searching the file. For a binary STL it finds no "solid" there, the left side is false, and
    // that equals startIsText.
    EXPECT_EQ(bytes.rfind(c.start, 0) == 0, c.startIsText) << bytes.substr(0, 40);

    // The save read the file back before it replaced anything; reading it
    // once more through another core shows it is what the loader takes.
    EXPECT_EQ(KindsOpenedFrom(saved), L"Mesh");
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SavesInTheChosenForm,
    ::testing::Values(EncodingCase{"ply", TavoHost::FileEncoding::Text, "ply\nformat ascii 1.0\n",
                                   true},
                      EncodingCase{"ply", TavoHost::FileEncoding::Binary,
                                   "ply\nformat binary_little_endian 1.0\n", true},
                      EncodingCase{"stl", TavoHost::FileEncoding::Text, "solid", true},
                      EncodingCase{"stl", TavoHost::FileEncoding::Binary, "solid", false}),
    [](const ::testing::TestParamInfo<EncodingCase>& info) {
        // Extension and form together make the names unique, as in plyText and plyBinary; the
        // extension alone would occur twice.
        return std::string(info.param.extension) +
               (info.param.encoding == TavoHost::FileEncoding::Text ? "Text" : "Binary");
    });

class KeepsEveryKind : public CoreTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(KeepsEveryKind, ThroughAFormatThatHoldsThem) {
    Load(folder.Write("square.obj", kSquareObj));
    Load(folder.Write("lines.obj", kLinesObj), /*open=*/false);
    Load(folder.Write("points.obj", kPointsObj), /*open=*/false);
    const std::wstring saved = folder.Name(std::string("all.") + GetParam());
    std::wstring error;
    ASSERT_TRUE(Save(Session(), saved, error)) << TavoCore::Utf16ToUtf8(error);
    // The curves were added before the points but are named after them: the kinds have a fixed
    // order, so the result does not depend on how the file arranges its parts.
    EXPECT_EQ(KindsOpenedFrom(saved), L"Mesh,Points,Curves");
}

// STL is not in this list because it holds only triangles; the next test shows such a save being
// refused.
INSTANTIATE_TEST_SUITE_P(Extensions, KeepsEveryKind, ::testing::Values("obj", "ply", "glb"));

TEST_F(CoreTest, RefusesToWriteCurvesIntoAFormatOfTrianglesOnly) {
    Load(folder.Write("square.obj", kSquareObj));
    Load(folder.Write("lines.obj", kLinesObj), /*open=*/false);
    std::wstring error;
    EXPECT_FALSE(Save(Session(), folder.Name("mixed.stl"), error));
    EXPECT_NE(error.find(L"holds only polygon meshes, and the document also holds Curves."),
              std::wstring::npos)
        << TavoCore::Utf16ToUtf8(error);
    // Neither mixed.stl nor a partial file may appear. The comparison depends on order, and the
    // expected names are alphabetical.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"lines.obj", "square.obj"}));
}

TEST_F(CoreTest, WritesAnObjsMaterialLibraryBesideItUnderItsFinalName) {
    Load(folder.Write("square.obj", kSquareObj));
    std::wstring error;
    ASSERT_TRUE(Save(Session(), folder.Name("out.obj"), error)) << TavoCore::Utf16ToUtf8(error);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"out.mtl", "out.obj", "square.obj"}));
    // The OBJ refers to its library by name, so any other name in this line would leave it without
    // its materials once both files are in place.
    EXPECT_NE(ReadBytes(folder.Path() / "out.obj").find("mtllib out.mtl"), std::string::npos);
}

TEST_F(CoreTest, ReplacesAnExistingFileWholeAndLeavesNothingElseBehind) {
    Load(folder.Write("square.obj", kSquareObj));
    folder.Write("out.stl", "old contents");
    std::wstring error;
    ASSERT_TRUE(Save(Session(), folder.Name("out.stl"), error)) << TavoCore::Utf16ToUtf8(error);
    const std::string written = ReadBytes(folder.Path() / "out.stl");
    // A binary STL has an 80-byte header, a 4-byte count and 50 bytes per facet, so the square's
    // two triangles take 184 bytes.
    EXPECT_EQ(written.size(), 84u + 2 * 50);  // binary STL of two facets, nothing of the old
    EXPECT_EQ(written.find("old contents"), std::string::npos);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"out.stl", "square.obj"}));
}

TEST_F(CoreTest, AFailedSaveLeavesTheExistingFileUntouched) {
    Load(folder.Write("square.obj", kSquareObj));
    folder.Write("keep.xyz", "precious");
    folder.Write("keep.stl", "precious");
    std::wstring error;

    // Has to run while the document still holds the square: once it is cleared, the save could be
    // refused for being empty, and the unknown format would go untested.
    EXPECT_FALSE(Save(Session(), folder.Name("keep.xyz"), error));  // unknown format
    Session().ClearContent();
    EXPECT_FALSE(Save(Session(), folder.Name("keep.stl"), error));  // nothing to save

    EXPECT_EQ(ReadBytes(folder.Path() / "keep.xyz"), "precious");
    EXPECT_EQ(ReadBytes(folder.Path() / "keep.stl"), "precious");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"keep.stl", "keep.xyz", "square.obj"}));
}

TEST_F(CoreTest, AWriteThatCannotBeMovedIntoPlaceKeepsTheOldFile) {
    Load(folder.Write("square.obj", kSquareObj));
    folder.Write("out.obj", "precious");
    // The material library cannot replace a folder of the same name, so the
    // written files never reach their places.
    std::filesystem::create_directories(folder.Path() / "out.mtl" / "inside");
    std::wstring error;
    EXPECT_FALSE(Save(Session(), folder.Name("out.obj"), error));
    EXPECT_NE(error.find(L"Cannot write"), std::wstring::npos) << TavoCore::Utf16ToUtf8(error);
    // The OBJ could have been replaced by itself, but both files belong together: if the library
    // cannot take its place, the old OBJ has to stay.
    EXPECT_EQ(ReadBytes(folder.Path() / "out.obj"), "precious");
    // The listing shows the top level only, so the folder "inside" is not in it.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"out.mtl", "out.obj", "square.obj"}));
}

TEST_F(CoreTest, RefusesToSaveWithAClearText) {
    // With content in the document, a refusal cannot come from there being nothing to save; it has
    // to come from the name.
    Load(folder.Write("square.obj", kSquareObj));
    // Used below as if it were a folder, which gives a different error from a folder that is
    // missing.
    folder.Write("plain_file", "x");
    // A folder with a known extension, so the name gets past the format check and fails for being
    // a folder.
    std::filesystem::create_directory(folder.Path() / "sub.obj");
    struct {
        std::wstring name;
        const wchar_t* errorPart;
    } cases[] = {
        {folder.Name("out.xyz"), L"Unknown file format \".xyz\". Known formats: "},
        {folder.Name("out"), L"has no extension"},
        {folder.Name("missing_folder/out.obj"), L"No such file or directory"},
        {folder.Name("plain_file/out.obj"), L"Not a directory"},
        {folder.Name("sub.obj"), L"it is a folder"},
        {std::wstring(), L"No file name"},
        {folder.Name("out.obj") + std::wstring(1, L'\0') + L".stl", L"NUL"},
    };
    for (const auto& c : cases) {
        std::wstring error;
        EXPECT_FALSE(Save(Session(), c.name, error)) << TavoCore::Utf16ToUtf8(c.name);
        EXPECT_NE(error.find(c.errorPart), std::wstring::npos) << TavoCore::Utf16ToUtf8(error);
    }
    // In the NUL case the part before the NUL is a valid new name, so an out.obj here would mean
    // that the name had been cut short.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"plain_file", "square.obj", "sub.obj"}));
}

TEST_F(CoreTest, AnEmptyDocumentHasNothingToSave) {
    std::wstring error;
    EXPECT_FALSE(Save(Session(), folder.Name("out.obj"), error));
    // Compared as a whole, unlike the partial matches elsewhere, so a change of wording has to be
    // made here as well.
    EXPECT_EQ(error, L"The document is empty; there is nothing to save.");
    EXPECT_TRUE(folder.Entries().empty());
}

}  // namespace
}  // namespace TavoCoreTest
