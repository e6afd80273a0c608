// Our scene writers alone, from a scene in memory into a sink that only
// counts, at 100 000, 1 000 000 and 10 000 000 vertices: the cost per vertex
// (items per second) must not grow with size. No files, no process start-up;
// bench/models.py measures whole conversions. The .glb rows are the
// exception: our writer, the library's and the floor (the same number of
// bytes written from memory) each write a 1M-vertex mesh into a file of a
// fresh folder, so that the three compare; run them interleaved with
//   tavo_bench_writers --benchmark_filter=Glb --benchmark_repetitions=5
//     --benchmark_enable_random_interleaving=true
// The CompactGlb rows write a 1M-vertex compact mesh, as our readers give
// one, into a counting sink: from the compact scene as it is, and through
// the library's scene made of it (LibrarySceneFromCompact, which takes the
// compact arrays apart as it copies them; the copy it is given is made
// outside the timing). The two give the same bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <assimp/Exporter.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FileByteSink.h"
#include "GeneratedModels.h"
#include "GltfWriter.h"
#include "LibrarySceneFromCompact.h"
#include "ObjWriter.h"
#include "PlyWriter.h"
#include "StlWriter.h"

namespace {

using TavoHost::FileEncoding;

class CountingSink : public TavoHost::ByteSink {
  public:
    void Write(const void*, std::size_t size) override { bytes += size; }
    std::size_t bytes = 0;
};

// Scenes are built once per size and kept, the 10M mesh being the largest
// (about 1.3 GB); building them is not measured.
const aiScene& Model(bool mesh, unsigned vertices) {
    static std::map<std::pair<bool, unsigned>, std::unique_ptr<aiScene>> models;
    std::unique_ptr<aiScene>& model = models[{mesh, vertices}];
    if (!model) {
        model = mesh ? TavoBench::GridMesh(vertices) : TavoBench::PointCloud(vertices);
    }
    return *model;
}

template <typename Write>
void Measure(benchmark::State& state, bool mesh, Write write) {
    const unsigned vertices = static_cast<unsigned>(state.range(0));
    const aiScene& scene = Model(mesh, vertices);
    std::size_t bytes = 0;
    for (auto _ : state) {
        CountingSink sink;
        write(scene, sink);
        bytes = sink.bytes;
    }
    state.SetItemsProcessed(state.iterations() * vertices);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void Ply(benchmark::State& state, bool mesh, FileEncoding encoding) {
    Measure(state, mesh, [&](const aiScene& scene, CountingSink& sink) {
        TavoHost::WritePly(scene, encoding, sink);
    });
}

void Stl(benchmark::State& state, FileEncoding encoding) {
    Measure(state, true, [&](const aiScene& scene, CountingSink& sink) {
        TavoHost::WriteStl(scene, encoding, sink);
    });
}

void Obj(benchmark::State& state, bool mesh) {
    Measure(state, mesh, [&](const aiScene& scene, CountingSink& sink) {
        CountingSink materials;
        TavoHost::WriteObj(scene, "model.mtl", sink, materials);
    });
}

// A file in a folder of its own under the system's temporary folder, removed
// with the folder afterwards.
class ScratchFile {
  public:
    ScratchFile()
        : folder_(std::filesystem::temp_directory_path() /
                  ("tavo-bench-glb-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
    }
    ~ScratchFile() { std::filesystem::remove_all(folder_); }
    std::string Path() const { return (folder_ / "model.glb").string(); }

  private:
    std::filesystem::path folder_;
};

std::uintmax_t OurGlb(const aiScene& scene, const std::string& path) {
    TavoHost::FileByteSink sink(path);
    TavoHost::WriteGlb(scene, sink);
    sink.Close();
    return std::filesystem::file_size(path);
}

enum class GlbWriter { Ours, Library, Floor };

void Glb(benchmark::State& state, GlbWriter writer) {
    const unsigned vertices = static_cast<unsigned>(state.range(0));
    const aiScene& scene = Model(true, vertices);
    const ScratchFile file;
    // The floor writes as many bytes as our writer does, from memory.
    const std::vector<char> bytes(OurGlb(scene, file.Path()), 'x');
    for (auto _ : state) {
        switch (writer) {
            case GlbWriter::Ours:
                OurGlb(scene, file.Path());
                break;
            case GlbWriter::Library: {
                Assimp::Exporter exporter;
                if (exporter.Export(&scene, "glb2", file.Path()) != AI_SUCCESS) {
                    state.SkipWithError(exporter.GetErrorString());
                }
                break;
            }
            case GlbWriter::Floor: {
                TavoHost::FileByteSink sink(file.Path());
                sink.Write(bytes.data(), bytes.size());
                sink.Close();
                break;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * vertices);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The grid mesh as our readers hold it.
const TavoHost::CompactScene& CompactGrid(unsigned vertices) {
    static std::map<unsigned, TavoHost::CompactScene> scenes;
    TavoHost::CompactScene& scene = scenes[vertices];
    if (scene.meshes.empty()) {
        const aiMesh& from = *Model(true, vertices).mMeshes[0];
        TavoHost::CompactMesh mesh;
        const float* positions = &from.mVertices[0].x;
        const float* normals = &from.mNormals[0].x;
        mesh.positions.assign(positions, positions + 3 * std::size_t(from.mNumVertices));
        mesh.normals.assign(normals, normals + 3 * std::size_t(from.mNumVertices));
        mesh.indices.reserve(3 * std::size_t(from.mNumFaces));
        for (unsigned f = 0; f < from.mNumFaces; ++f) {
            const aiFace& face = from.mFaces[f];
            mesh.indices.insert(mesh.indices.end(), face.mIndices, face.mIndices + 3);
        }
        scene.meshes.push_back(std::move(mesh));
        scene.materials.emplace_back();
        scene.nodes.emplace_back();
        scene.nodes[0].meshes = {0};
    }
    return scene;
}

enum class CompactRoute { Direct, ThroughLibrary };

void CompactGlb(benchmark::State& state, CompactRoute route) {
    const unsigned vertices = static_cast<unsigned>(state.range(0));
    const TavoHost::CompactScene& scene = CompactGrid(vertices);
    std::size_t bytes = 0;
    for (auto _ : state) {
        CountingSink sink;
        if (route == CompactRoute::Direct) {
            TavoHost::WriteGlb(scene, "ply", sink);
        } else {
            state.PauseTiming();
            TavoHost::CompactScene copy = scene;
            state.ResumeTiming();
            std::vector<std::string> warnings;
            auto made = TavoHost::LibrarySceneFromCompact(std::move(copy), "ply", warnings);
            if (!made) {
                state.SkipWithError(made.failure().text.c_str());
                break;
            }
            TavoHost::WriteGlb(**made, sink);
        }
        bytes = sink.bytes;
    }
    state.SetItemsProcessed(state.iterations() * vertices);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(100000)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(Ply, MeshBinary, true, FileEncoding::Binary)->Apply(Sizes);
BENCHMARK_CAPTURE(Ply, MeshText, true, FileEncoding::Text)->Apply(Sizes);
BENCHMARK_CAPTURE(Stl, Binary, FileEncoding::Binary)->Apply(Sizes);
BENCHMARK_CAPTURE(Stl, Text, FileEncoding::Text)->Apply(Sizes);
BENCHMARK_CAPTURE(Obj, Mesh, true)->Apply(Sizes);
BENCHMARK_CAPTURE(Ply, CloudBinary, false, FileEncoding::Binary)->Apply(Sizes);
BENCHMARK_CAPTURE(Ply, CloudText, false, FileEncoding::Text)->Apply(Sizes);
BENCHMARK_CAPTURE(Obj, Cloud, false)->Apply(Sizes);
BENCHMARK_CAPTURE(Glb, Ours, GlbWriter::Ours)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Glb, Library, GlbWriter::Library)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Glb, Floor, GlbWriter::Floor)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CompactGlb, Direct, CompactRoute::Direct)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CompactGlb, ThroughLibrary, CompactRoute::ThroughLibrary)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
