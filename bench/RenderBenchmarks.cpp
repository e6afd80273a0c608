/*
 * Measures drawing and picking on a generated sphere of a million triangles. Each benchmark builds
 * its own core, content and camera before its timed loop, so none depends on another having run.
 * They differ in what stays off the clock: one draws beforehand and times repeated frames, one
 * swaps in new content before each timed frame, and one draws once and then times picks.
 */
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>

#include "HeadlessCore.h"
#include "HeadlessSession.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A sphere of `rings` x `segments` quads, two triangles each, as one mesh.
aiScene* Sphere(unsigned rings, unsigned segments) {
    // The scene's destructor frees the mesh, node, material and their arrays, so each is allocated
    // separately, arrays with new[].
    auto* mesh = new aiMesh;
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    // One extra column repeats the positions at the seam, so quads can use a + 1 without wrapping
    // round: 501 x 1001 = 501,501 vertices for 500 x 1000.
    mesh->mNumVertices = (rings + 1) * (segments + 1);
    mesh->mVertices = new aiVector3D[mesh->mNumVertices];
    mesh->mNormals = new aiVector3D[mesh->mNumVertices];
    for (unsigned r = 0; r <= rings; ++r) {
        const double polar = kPi * r / rings;
        for (unsigned s = 0; s <= segments; ++s) {
            const double azimuth = 2 * kPi * s / segments;
            const aiVector3D p(static_cast<float>(std::sin(polar) * std::cos(azimuth)),
                               static_cast<float>(std::cos(polar)),
                               static_cast<float>(std::sin(polar) * std::sin(azimuth)));
            mesh->mVertices[r * (segments + 1) + s] = p;
            // On a unit sphere about the origin a position is its own normal.
            mesh->mNormals[r * (segments + 1) + s] = p;
        }
    }
    // 500 x 1000 x 2 = 1,000,000, counting the triangles that collapse to no area at the poles.
    mesh->mNumFaces = rings * segments * 2;
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    unsigned face = 0;
    for (unsigned r = 0; r < rings; ++r) {
        for (unsigned s = 0; s < segments; ++s) {
            // b lies one ring on from a: with 1000 segments, r = 1 and s = 2 give a = 1003 and b =
            // 2004.
            const unsigned a = r * (segments + 1) + s;
            const unsigned b = a + segments + 1;
            for (const std::array<unsigned, 3>& corners :
                 {std::array{a, b, a + 1}, {a + 1, b, b + 1}}) {
                aiFace& f = mesh->mFaces[face++];
                f.mNumIndices = 3;
                f.mIndices = new unsigned[3]{corners[0], corners[1], corners[2]};
            }
        }
    }
    auto* scene = new aiScene;
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh* [1] { mesh };
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial* [1] { new aiMaterial };
    scene->mRootNode = new aiNode;
    scene->mRootNode->mNumMeshes = 1;
    scene->mRootNode->mMeshes = new unsigned[1]{0};
    return scene;
}

// The view of a core holding a sphere of one million triangles, fitted.
struct MillionTriangleView {
    MillionTriangleView() {
        session().Document().SetContent(std::make_shared<const TavoHost::SceneContent>(
            std::unique_ptr<aiScene>(Sphere(500, 1000))));
        session().GetView3D()->Camera().LookFrom({2, 3, 6}, {0, 0, 0}, {0, 1, 0});
        session().GetView3D()->Camera().CameraOperationA();
    }
    TavoHost::HeadlessSession& session() {
        return dynamic_cast<TavoHost::HeadlessSession&>(core.GetSession());
    }
    TavoHost::HeadlessCore core;
};

// One frame at 512 x 512 once the model is in the view: what a script pays
// for every picture after the first.
void Frame(benchmark::State& state) {
    MillionTriangleView view;
    TavoHost::HeadlessView& headless = *view.session().GetView3D();
    headless.RenderImage(512, 512);  // flattens and uploads the model once
    for (auto _ : state) {
        benchmark::DoNotOptimize(headless.RenderImage(512, 512).pixels.data());
    }
}
BENCHMARK(Frame)->Name("Render/Frame/1M triangles/512x512")->Unit(benchmark::kMillisecond);

// The first frame of new content: flattening, upload and drawing.
void FirstFrame(benchmark::State& state) {
    MillionTriangleView view;
    TavoHost::HeadlessSession& session = view.session();
    for (auto _ : state) {
        // Building the sphere and handing it over stay untimed; fresh content each time keeps the
        // frame from being a repeat.
        state.PauseTiming();
        session.Document().SetContent(std::make_shared<const TavoHost::SceneContent>(
            std::unique_ptr<aiScene>(Sphere(500, 1000))));
        state.ResumeTiming();
        benchmark::DoNotOptimize(session.GetView3D()->RenderImage(512, 512).pixels.data());
    }
}
// The count is fixed because the library would otherwise choose it from the timed part alone,
// however long the untimed building takes.
BENCHMARK(FirstFrame)
    ->Name("Render/FirstFrame/1M triangles/512x512")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A pick through the middle of the picture, tested against every triangle.
void Pick(benchmark::State& state) {
    MillionTriangleView view;
    // An untimed frame first, so that its setup is not charged to the first pick.
    view.session().GetView3D()->RenderImage(512, 512);
    for (auto _ : state) {
        benchmark::DoNotOptimize(view.core.PickAt(256, 256));
    }
}
BENCHMARK(Pick)->Name("Render/Pick/1M triangles")->Unit(benchmark::kMillisecond);

}  // namespace
