#include <assimp/scene.h>
#include <assimp/IOStream.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CoreTestSupport.h"
#include "SceneContent.h"
#include "SceneWriter.h"
#include "TextEncoding.h"

namespace TavoCoreTest {
namespace {

constexpr const char* kPrecious = "precious";
using FormatWriterWrite = TavoHost::FormatWriter::WriteFunction;
using HeadlessDocumentContent = TavoHost::HeadlessDocument::Content;

// One triangle under the root node, its mesh skinned by bones whose names
// match no node of the scene.
std::unique_ptr<aiScene> SceneWithBonesNamingNoNode() {
    auto scene = std::make_unique<aiScene>();
    scene->mRootNode = new aiNode("root");
    scene->mRootNode->mNumMeshes = 1;
    scene->mRootNode->mMeshes = new unsigned[1]{0};
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial* [1] { new aiMaterial };
    aiMesh* mesh = new aiMesh;
    mesh->mNumVertices = 3;
    mesh->mVertices = new aiVector3D[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->mNumFaces = 1;
    mesh->mFaces = new aiFace[1];
    mesh->mFaces[0].mNumIndices = 3;
    mesh->mFaces[0].mIndices = new unsigned[3]{0, 1, 2};
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mNumBones = 2;
    mesh->mBones = new aiBone*[2];
    const char* const names[2] = {"ghost", "phantom"};
    for (unsigned b = 0; b < 2; ++b) {
        mesh->mBones[b] = new aiBone;
        mesh->mBones[b]->mName = aiString(names[b]);
        mesh->mBones[b]->mNumWeights = 3;
        mesh->mBones[b]->mWeights = new aiVertexWeight[3]{{0, 0.5f}, {1, 0.5f}, {2, 0.5f}};
    }
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh* [1] { mesh };
    return scene;
}

TEST(WriterContainment, ACrashingWriterFailsTheSaveAndLeavesNothingBehind) {
    ScratchFolder folder;
    const std::wstring target = folder.Write("model.glb", kPrecious);
    const std::unique_ptr<aiScene> scene = SceneWithBonesNamingNoNode();
    TavoHost::WriteOptions unguarded;
    unguarded.refuseHazards = false;
    std::wstring error;
    EXPECT_FALSE(WriteSceneAs(*scene, TavoHost::PolygonMeshes, target, error, unguarded));
    EXPECT_NE(error.find(L"the .glb writer crashed (signal "), std::wstring::npos) << Narrow(error);
    EXPECT_EQ(ReadBytes(folder.Path() / "model.glb"), kPrecious);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"model.glb"}));

    // This process lives on, and with the known hazard refused up front the
    // writer is never handed the scene.
    EXPECT_FALSE(WriteSceneAs(*scene, TavoHost::PolygonMeshes, target, error));
    EXPECT_NE(error.find(L"the .glb writer cannot take this scene: the bone \"ghost\" names no "
                         L"node of the scene."),
              std::wstring::npos)
        << Narrow(error);
    EXPECT_EQ(ReadBytes(folder.Path() / "model.glb"), kPrecious);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"model.glb"}));
}

// Writes the main file and its companion, then puts a folder where the main
// file goes, as another program might in the meantime: the last rename fails.
TavoHost::Expected<void> WriteThenBlockTheTarget(const aiScene&, const char*,
                                                 const std::string& path, Assimp::IOSystem& io) {
    const fs::path staged(path);
    for (const fs::path& file : {staged, fs::path(staged).replace_extension(".mtl")}) {
        Assimp::IOStream* stream = io.Open(file.c_str(), "wb");
        stream->Write("new", 1, 3);
        io.Close(stream);
    }
    const fs::path target = staged.parent_path().parent_path() / staged.filename();
    fs::remove(target);
    fs::create_directory(target);
    return {};
}

TEST(WriterContainment, AFailedLastStepPutsTheCompanionsBack) {
    ScratchFolder folder;
    folder.Write("model.obj", kPrecious);
    folder.Write("model.mtl", "precious material");
    const std::unique_ptr<aiScene> scene = SceneWithBonesNamingNoNode();
    TavoHost::FormatWriter writer;
    writer.write = WriteThenBlockTheTarget;
    TavoHost::WriteOptions options;
    options.readBack = false;
    options.writer = &writer;
    std::wstring error;
    EXPECT_FALSE(
        WriteSceneAs(*scene, TavoHost::PolygonMeshes, folder.Name("model.obj"), error, options));
    EXPECT_NE(error.find(L"could not be replaced: Is a directory"), std::wstring::npos)
        << Narrow(error);
    EXPECT_EQ(ReadBytes(folder.Path() / "model.mtl"), "precious material");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"model.mtl", "model.obj"}));
}

// Writers that write a whole, readable file that differs from the document
// (two triangles 2 x 2 around (5, 5, 0)).
template <const char* const& kBytes>
TavoHost::Expected<void> WriteFixedObj(const aiScene&, const char*, const std::string& path,
                                       Assimp::IOSystem& io) {
    Assimp::IOStream* stream = io.Open(path.c_str(), "wb");
    stream->Write(kBytes, 1, std::char_traits<char>::length(kBytes));
    io.Close(stream);
    return {};
}
const char* const kOneTriangleFewer = "v 4 4 0\nv 6 4 0\nv 6 6 0\nf 1 2 3\n";
const char* const kMovedSquare = "v 4 4 0\nv 6 4 0\nv 6 6 0\nv 4 7 0\nf 1 2 3\nf 1 3 4\n";

class ReadBack
    : public CoreTest,
      public ::testing::WithParamInterface<std::pair<FormatWriterWrite, const wchar_t*>> {};

TEST_P(ReadBack, RefusesASaveThatWouldNotKeepTheGeometry) {
    Load(folder.Write("square.obj", kSquareObj));
    folder.Write("out.obj", kPrecious);
    TavoHost::FormatWriter writer;
    writer.write = GetParam().first;
    writer.readable = true;
    TavoHost::WriteOptions options;
    options.writer = &writer;
    const HeadlessDocumentContent& content = Session().Document().GetContent();
    std::wstring error;
    EXPECT_FALSE(
        WriteSceneAs(content->Scene(), content->Kinds(), folder.Name("out.obj"), error, options));
    EXPECT_NE(error.find(GetParam().second), std::wstring::npos) << Narrow(error);
    EXPECT_EQ(ReadBytes(folder.Path() / "out.obj"), kPrecious);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"out.obj", "square.obj"}));
}

INSTANTIATE_TEST_SUITE_P(
    Differences, ReadBack,
    ::testing::Values(
        std::make_pair(&WriteFixedObj<kOneTriangleFewer>,
                       L"read back, the .obj file holds 1 of the document's 2 triangles, so the "
                       L"save would not keep the document's geometry."),
        std::make_pair(&WriteFixedObj<kMovedSquare>,
                       L"read back, the .obj file holds the bounding box (4, 4, 0) to (6, 7, 0) "
                       L"where the document's is (4, 4, 0) to (6, 6, 0), so the save would not "
                       L"keep the document's geometry.")));

// Starts its file and then waits to be stopped.
TavoHost::Expected<void> WriteAndHang(const aiScene&, const char*, const std::string& path,
                                      Assimp::IOSystem& io) {
    Assimp::IOStream* stream = io.Open(path.c_str(), "wb");
    stream->Write("partial", 1, 7);
    stream->Flush();
    pause();
    return {};
}

// Whether `process` ended before `deadline`, with its status in `status`.
bool EndedBy(pid_t process, std::chrono::steady_clock::time_point deadline, int& status) {
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(process, &status, WNOHANG) == process) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The signals as a terminal delivers them, whatever started the tests: a
// shell's background job, for one, inherits SIGINT ignored, and the exit
// clean-up installs no handler for an ignored signal (a process started so
// keeps ignoring it). It is installed once a process, by whichever test
// saves first, so the whole program starts with both at their defaults,
// before any test runs.
const bool kSignalsAsFromATerminal = [] {
    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        if (current.sa_handler == SIG_IGN) {
            std::signal(signal, SIG_DFL);
        }
    }
    return true;
}();

class InterruptedSave : public ::testing::TestWithParam<int> {};

TEST_P(InterruptedSave, EndsByTheSignalAndRemovesTheStagedFiles) {
    ScratchFolder folder;
    folder.Write("model.obj", kPrecious);
    const std::wstring target = folder.Name("model.obj");
    // The saver and its writer form a process group of their own, so that a
    // test that fails ends both, the writer paused in its file included.
    const pid_t saver = fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        setpgid(0, 0);
        const std::unique_ptr<aiScene> scene = SceneWithBonesNamingNoNode();
        TavoHost::FormatWriter writer;
        writer.write = WriteAndHang;
        writer.readable = true;
        TavoHost::WriteOptions options;
        options.writer = &writer;
        std::wstring error;
        WriteSceneAs(*scene, TavoHost::PolygonMeshes, target, error, options);
        _exit(0);  // not reached: the signal ends the process once it cleaned up
    }
    setpgid(saver, saver);
    const auto endBoth = [saver] {
        kill(-saver, SIGKILL);
        waitpid(saver, nullptr, 0);
    };
    // Waits until the writer has started its file in the staging folder. The
    // deadlines are only there so that a fault ends the test; a loaded
    // machine comes nowhere near them.
    bool started = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!started && std::chrono::steady_clock::now() < deadline) {
        for (const std::string& entry : folder.Entries()) {
            started = started ||
                      (entry != "model.obj" && fs::exists(folder.Path() / entry / "model.obj"));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!started) {
        endBoth();
        FAIL() << "the writer never started its file";
    }
    kill(saver, GetParam());
    int status = 0;
    if (!EndedBy(saver, std::chrono::steady_clock::now() + std::chrono::seconds(60), status)) {
        endBoth();
        FAIL() << "the save went on waiting for its writer after the signal";
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam()) << status;
    EXPECT_EQ(ReadBytes(folder.Path() / "model.obj"), kPrecious);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"model.obj"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedSave, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT ? "SIGINT" : "SIGTERM");
                         });

}  // namespace
}  // namespace TavoCoreTest
