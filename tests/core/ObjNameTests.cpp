/*
 * Checks what happens to names and texture paths that OBJ and MTL files cannot hold, and to
 * textures embedded in a scene. Small scenes are built in memory with one triangle per material,
 * then written either straight to string sinks with WriteObj or to a scratch folder with
 * WriteSceneAs. Material and object names are rewritten into single words, whereas file names and
 * texture paths are refused with an error. The folder's entries and contents then show whether a
 * failed save left the earlier files as they were.
 */
#include <assimp/material.h>
#include <assimp/scene.h>
#include <assimp/texture.h>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "ObjWriter.h"
#include "SceneContent.h"
#include "SceneWriter.h"
#include "StringSink.h"
#include "TestScenes.h"

namespace TavoCoreTest {
namespace {

using TavoTest::StringSink;

// A triangle per material, each material with its name and, where given, a
// diffuse texture path.
std::unique_ptr<aiScene> SceneOfMaterials(const std::vector<std::string>& names,
                                          const std::vector<std::string>& textures = {},
                                          const char* meshName = "mesh") {
    // Mesh m uses material m, and the root node places every mesh, so the writer meets the
    // materials in the order of `names`.
    std::vector<aiMesh*> meshes;
    std::vector<unsigned> placed;
    for (unsigned m = 0; m < names.size(); ++m) {
        meshes.push_back(
            NewTestMesh({{0, 0, float(m)}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, meshName));
        meshes.back()->mMaterialIndex = m;
        placed.push_back(m);
    }
    std::unique_ptr<aiScene> scene =
        NewTestScene(meshes, NewTestNode("root", aiMatrix4x4(), placed));
    // The scene owns its materials through raw pointers, so those made by NewTestScene are deleted
    // before the array is replaced. The count and the array must change together, since the
    // scene's destructor goes by both.
    for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
        delete scene->mMaterials[m];
    }
    delete[] scene->mMaterials;
    scene->mNumMaterials = static_cast<unsigned>(names.size());
    scene->mMaterials = new aiMaterial*[names.size()];
    for (unsigned m = 0; m < names.size(); ++m) {
        auto* material = new aiMaterial;
        const aiString name(names[m]);
        // AddProperty copies the value, so a local aiString is enough.
        material->AddProperty(&name, AI_MATKEY_NAME);
        // `textures` may be shorter than `names`; the materials past its end get no texture.
        if (m < textures.size()) {
            const aiString texture(textures[m]);
            material->AddProperty(&texture, AI_MATKEY_TEXTURE_DIFFUSE(0));
        }
        scene->mMaterials[m] = material;
    }
    return scene;
}

// The lines of `text` that start with `keyword` and a blank, without them.
std::vector<std::string> Statements(const std::string& text, const std::string& keyword) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Searching backwards from position 0 can only match at the start of the line. The blank
        // keeps a short keyword such as "o" from matching a longer word.
        if (line.rfind(keyword + " ", 0) == 0) {
            found.push_back(line.substr(keyword.size() + 1));
        }
    }
    return found;
}

// Offending characters are replaced by underscores, not refused. If the line feed in "line\nnewmtl
// injected" got through, the library would hold a seventh newmtl statement; instead the name
// becomes "line_newmtl_injected".
TEST(ObjNames, NamesTheWriterGivesBecomeOneWordThatEveryReaderTakesWhole) {
    const std::unique_ptr<aiScene> scene = SceneOfMaterials(
        {"clay red", "a#b", "line\nnewmtl injected", "tab\there", "cr\rlf", "ends\\"}, {},
        "object\\");
    StringSink obj;
    StringSink mtl;
    TavoHost::WriteObj(*scene, "model.mtl", obj, mtl);
    EXPECT_EQ(Statements(mtl.bytes, "newmtl"),
              (std::vector<std::string>{"clay_red", "a_b", "line_newmtl_injected", "tab_here",
                                        "cr_lf", "ends_"}));
    // Both files must spell each name alike, or a face would refer to a material that the library
    // does not define.
    EXPECT_EQ(Statements(obj.bytes, "usemtl"), Statements(mtl.bytes, "newmtl"));
    // A trailing backslash would join the face to the object's line.
    EXPECT_EQ(Statements(obj.bytes, "o"), std::vector<std::string>(6, "object_"));

    // The texts are also read back with Assimp, to see that another reader finds the same names.
    // The library must be saved as "model.mtl" beside the model, because that is the name WriteObj
    // was given for it.
    ScratchFolder folder;
    WriteBytes(folder.Path() / "model.obj", obj.bytes);
    WriteBytes(folder.Path() / "model.mtl", mtl.bytes);
    Assimp::Importer importer;
    // The importer owns the scene it returns, so it has to outlive `read`.
    const aiScene* read = importer.ReadFile((folder.Path() / "model.obj").string(), 0);
    ASSERT_NE(read, nullptr) << importer.GetErrorString();
    unsigned faces = 0;
    for (unsigned m = 0; m < read->mNumMeshes; ++m) {
        faces += read->mMeshes[m]->mNumFaces;
        // Assimp uses "DefaultMaterial" for faces without a material of their own, so meeting it
        // here would mean that a usemtl name was not found in the library.
        EXPECT_NE(
            std::string(read->mMaterials[read->mMeshes[m]->mMaterialIndex]->GetName().C_Str()),
            "DefaultMaterial");
    }
    EXPECT_EQ(faces, 6u);
}

// One case shared by both refusal suites, which append ".obj" or ".png" to `text`. The reason is
// the same for a file name and a texture path; only the sentence around it differs.
struct UnsafeName {
    const char* name;
    std::string text;    // the file name, or the texture path
    const char* reason;  // what the error says after the name
};

// GoogleTest finds this by argument type and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const UnsafeName& c, std::ostream* os) {
    *os << c.name;
}

const UnsafeName kUnsafeNames[] = {
    {"Blank", "my model", "a blank splits a name in OBJ and MTL files"},
    {"Tab", "my\tmodel", "a blank splits a name in OBJ and MTL files"},
    {"Hash", "model#2", "\"#\" starts a comment in OBJ and MTL files"},
    // Line feeds in a glTF image's URI once wrote statements of their own.
    {"LineFeed", "tex\nnewmtl injected",
     "a line break or control character ends a statement in OBJ and MTL files"},
    {"CarriageReturn", "new\rline",
     "a line break or control character ends a statement in OBJ and MTL files"},
};

class UnsafeFileName : public CoreTest, public ::testing::WithParamInterface<UnsafeName> {};

TEST_P(UnsafeFileName, OfTheModelIsRefusedAndNothingIsWritten) {
    const std::unique_ptr<aiScene> scene = SceneOfMaterials({"red"});
    const std::string name = GetParam().text + ".obj";
    // A file already in the folder must be the only entry afterwards, which rules out a leftover
    // model, library or temporary file.
    folder.Write("kept.txt", "kept");
    std::wstring error;
    EXPECT_FALSE(WriteSceneAs(*scene, TavoHost::PolygonMeshes, folder.Name(name), error));
    // The advice at the end is the same for every case; only the reason in the middle comes from
    // the table.
    const std::string expected =
        "cannot be named in the .obj file: " + std::string(GetParam().reason) +
        "; choose a file name without blanks, \"#\" or line breaks.";
    EXPECT_NE(Narrow(error).find(expected), std::string::npos) << Narrow(error);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"kept.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Names, UnsafeFileName, ::testing::ValuesIn(kUnsafeNames),
                         [](const ::testing::TestParamInfo<UnsafeName>& info) {
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so the cases are named "LineFeed" and the like and
                             // not by their text.
                             return std::string(info.param.name);
                         });

class UnsafeTexturePath : public CoreTest, public ::testing::WithParamInterface<UnsafeName> {};

TEST_P(UnsafeTexturePath, IsRefusedAndTheTargetKept) {
    const std::unique_ptr<aiScene> scene = SceneOfMaterials({"wood"}, {GetParam().text + ".png"});
    // The target already exists, so a refusal that came after opening it for writing would show as
    // lost content.
    folder.Write("model.obj", "precious");
    std::wstring error;
    EXPECT_FALSE(WriteSceneAs(*scene, TavoHost::PolygonMeshes, folder.Name("model.obj"), error));
    // The search starts after the path itself, so the test does not depend on how the message
    // shows a line feed or tab in it.
    EXPECT_NE(Narrow(error).find(" of the material \"wood\" cannot be named in the .mtl file: " +
                                 std::string(GetParam().reason) + "."),
              std::string::npos)
        << Narrow(error);
    EXPECT_EQ(ReadBytes(folder.Path() / "model.obj"), "precious");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"model.obj"}));
}

INSTANTIATE_TEST_SUITE_P(Paths, UnsafeTexturePath, ::testing::ValuesIn(kUnsafeNames),
                         [](const ::testing::TestParamInfo<UnsafeName>& info) {
                             return std::string(info.param.name);
                         });

// An embedded texture: the bytes of an image file of the hinted kind, or,
// with a height, raw texels.
aiTexture* NewTexture(const char* hint, const std::string& bytes, unsigned height = 0) {
    auto* texture = new aiTexture;
    // The hint field holds at most its size less one characters and a NUL.
    const std::size_t hintLength = std::min(std::strlen(hint), sizeof texture->achFormatHint - 1);
    std::memcpy(texture->achFormatHint, hint, hintLength);
    texture->achFormatHint[hintLength] = '\0';
    // Assimp marks an embedded image file by a height of zero, with the width holding its size in
    // bytes. With a height, width and height count texels.
    if (height == 0) {
        texture->mWidth = static_cast<unsigned>(bytes.size());
        // The size is rounded up to whole texels of four bytes: 28 bytes need (28 + 3) / 4 = 7
        // texels, and 30 bytes would need 8. Rounding down would let the copy run past the array.
        texture->pcData = new aiTexel[(bytes.size() + sizeof(aiTexel) - 1) / sizeof(aiTexel)];
        std::memcpy(texture->pcData, bytes.data(), bytes.size());
    } else {
        texture->mWidth = 1;
        texture->mHeight = height;
        texture->pcData = new aiTexel[height];
    }
    return texture;
}

// Holds no zero byte before its end, so turning it into a std::string keeps all of it.
const char kImageBytes[] = "\x89PNG\r\n\x1a\n not really an image";

class EmbeddedTextures : public CoreTest {
  protected:
    // Materials using "*0" (an image file), "*1" (raw texels), "*2" (a
    // hint that is no extension), "*9" (no such texture) and "*0" again.
    std::unique_ptr<aiScene> Scene() {
        std::unique_ptr<aiScene> scene = SceneOfMaterials(
            {"image", "raw", "odd", "missing", "again"}, {"*0", "*1", "*2", "*9", "*0"});
        // The scene takes ownership of the array and the textures in it, and the count must match
        // the three entries.
        scene->mNumTextures = 3;
        scene->mTextures = new aiTexture* [3] {
            NewTexture("PNG", kImageBytes), NewTexture("rgba8888", "", 2),
                NewTexture("p/g", kImageBytes)
        };
        return scene;
    }
};

// Only "*0" can become a file: its hint "PNG" gives the extension in lower case, and its index
// gives the number in "model_texture0.png". Raw texels, the hint "p/g" and the missing "*9" yield
// neither a file nor a map_Kd line, yet the save succeeds.
TEST_F(EmbeddedTextures, AreWrittenBesideTheMaterialLibraryOrLeftOut) {
    std::wstring error;
    // The temporary scene lives until the end of the full expression, so it is still there while
    // it is written.
    ASSERT_TRUE(WriteSceneAs(*Scene(), TavoHost::PolygonMeshes, folder.Name("model.obj"), error))
        << Narrow(error);
    EXPECT_EQ(folder.Entries(),
              (std::vector<std::string>{"model.mtl", "model.obj", "model_texture0.png"}));
    EXPECT_EQ(ReadBytes(folder.Path() / "model_texture0.png"), std::string(kImageBytes));
    // Only the files that exist are named, each by the materials using it.
    EXPECT_EQ(Statements(ReadBytes(folder.Path() / "model.mtl"), "map_Kd"),
              (std::vector<std::string>{"model_texture0.png", "model_texture0.png"}));
}

// Model, library and texture are saved as one unit: when one cannot be put in place, the others
// must keep their old bytes too.
TEST_F(EmbeddedTextures, GoWithTheSaveOrNotAtAll) {
    folder.Write("model.obj", "precious");
    folder.Write("model.mtl", "precious materials");
    // A folder where the texture would go fails the save when its files are
    // put in place.
    fs::create_directory(folder.Path() / "model_texture0.png");
    std::wstring error;
    EXPECT_FALSE(WriteSceneAs(*Scene(), TavoHost::PolygonMeshes, folder.Name("model.obj"), error));
    EXPECT_NE(error.find(L"model_texture0.png"), std::wstring::npos) << Narrow(error);
    EXPECT_EQ(ReadBytes(folder.Path() / "model.obj"), "precious");
    EXPECT_EQ(ReadBytes(folder.Path() / "model.mtl"), "precious materials");
    EXPECT_TRUE(fs::is_directory(folder.Path() / "model_texture0.png"));
    EXPECT_EQ(folder.Entries(),
              (std::vector<std::string>{"model.mtl", "model.obj", "model_texture0.png"}));
}

// WriteObj is given only two sinks here and nowhere to put an image, so the material must not name
// a file that nobody wrote.
TEST(EmbeddedTexturesWithoutAWriter, AreLeftOut) {
    std::unique_ptr<aiScene> scene = SceneOfMaterials({"image"}, {"*0"});
    scene->mNumTextures = 1;
    scene->mTextures = new aiTexture* [1] { NewTexture("png", kImageBytes) };
    StringSink obj;
    StringSink mtl;
    TavoHost::WriteObj(*scene, "model.mtl", obj, mtl);
    EXPECT_EQ(Statements(mtl.bytes, "map_Kd"), std::vector<std::string>());
}

}  // namespace
}  // namespace TavoCoreTest
