// Our OBJ reader on a 1M-vertex grid mesh with normals, written by our OBJ
// writer into a file, against the floor of one plain pass over the same
// mapped bytes (summing them), and for reference the file-format library's
// reader of the same file with the loader's flags less the validation. Items are vertices of the
// source mesh, so the time per item is ns per vertex. Run the two interleaved:
//   tavo_bench_obj_reader --benchmark_enable_random_interleaving=true
//                         --benchmark_repetitions=10
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>

#include "FileByteSink.h"
#include "GeneratedModels.h"
#include "MappedFile.h"
#include "ObjReader.h"
#include "ObjWriter.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned kVertices = 1000000;

class StringSink : public TavoHost::ByteSink {
  public:
    void Write(const void* data, std::size_t size) override {
        bytes.append(static_cast<const char*>(data), size);
    }
    std::string bytes;
};

// The model's folder, made once and removed at exit.
struct ModelFile {
    ModelFile() {
        std::string pattern = (fs::temp_directory_path() / "tavo-bench-obj-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("no temporary folder");
        folder = pattern;
        const std::unique_ptr<aiScene> scene = TavoBench::GridMesh(kVertices);
        StringSink obj;
        StringSink mtl;
        TavoHost::WriteObj(*scene, "model.mtl", obj, mtl);
        std::ofstream(folder / "model.obj", std::ios::binary) << obj.bytes;
        std::ofstream(folder / "model.mtl", std::ios::binary) << mtl.bytes;
        auto mapped = TavoHost::MappedFile::Open(folder / "model.obj");
        if (!mapped)
            throw std::runtime_error(mapped.failure().text);
        file = std::make_unique<TavoHost::MappedFile>(std::move(*mapped));
    }
    ~ModelFile() {
        file.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
    std::unique_ptr<TavoHost::MappedFile> file;
};

const ModelFile& Model() {
    static const ModelFile model;
    return model;
}

void ObjRead(benchmark::State& state) {
    const ModelFile& model = Model();
    const std::string_view bytes = model.file->Bytes();
    std::size_t vertices = 0;
    for (auto _ : state) {
        auto scene = TavoHost::ReadObj({bytes, model.folder, "model.obj"});
        if (!scene || !*scene) {
            state.SkipWithError("the reader did not read the model");
            return;
        }
        benchmark::DoNotOptimize((**scene).meshes.data());
        vertices = 0;
        for (const TavoHost::CompactMesh& mesh : (**scene).meshes)
            vertices += mesh.VertexCount();
    }
    // The vertices the reader made, which everything after the reading pays for.
    state.counters["read_vertices"] = static_cast<double>(vertices);
    state.SetItemsProcessed(state.iterations() * kVertices);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void ObjBytesFloor(benchmark::State& state) {
    const std::string_view bytes = Model().file->Bytes();
    for (auto _ : state) {
        std::uint64_t sum =
            std::accumulate(bytes.begin(), bytes.end(), std::uint64_t(0),
                            [](std::uint64_t total, char c) { return total + std::uint8_t(c); });
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void ObjLibraryRead(benchmark::State& state) {
    const ModelFile& model = Model();
    const std::string path = (model.folder / "model.obj").string();
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path, 0);
        if (scene == nullptr) {
            state.SkipWithError("the library did not read the model");
            return;
        }
        benchmark::DoNotOptimize(scene->mMeshes);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(model.file->Bytes().size()));
}

BENCHMARK(ObjRead)->Unit(benchmark::kMillisecond);
BENCHMARK(ObjLibraryRead)->Unit(benchmark::kMillisecond);
BENCHMARK(ObjBytesFloor)->Unit(benchmark::kMillisecond);

}  // namespace
