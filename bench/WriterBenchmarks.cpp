// Our scene writers alone, from a scene in memory into a sink that only
// counts, at 100 000, 1 000 000 and 10 000 000 vertices: the cost per vertex
// (items per second) must not grow with size. No files, no process start-up;
// bench/models.py measures whole conversions.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <utility>

#include "GeneratedModels.h"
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

}  // namespace
