// Our STL reader on a file of about a million vertices (three per triangle,
// as STL holds them), binary and text, against the floor of one plain pass
// over the same mapped bytes, our comparison of the file with the scene
// read from it (a save's read-back), and the file-format library's reader
// for scale. Items are vertices: ns per vertex is 1e9 / items per second. Run
// interleaved (--benchmark_enable_random_interleaving).
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <assimp/Importer.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "FileByteSink.h"
#include "GeneratedModels.h"
#include "MappedFile.h"
#include "StlReader.h"
#include "StlWriter.h"

namespace {

namespace fs = std::filesystem;
using TavoHost::FileEncoding;

// A grid of 409 x 409 vertices: 332 928 triangles, 998 784 STL vertices.
constexpr unsigned kGridVertices = 409 * 409;

struct StlFile {
    fs::path path;
    TavoHost::MappedFile mapping;
    std::size_t vertices;
};

// A folder of this run's files, removed at exit.
struct ScratchFolder {
    ScratchFolder()
        : path(fs::temp_directory_path() / ("tavo-bench-stl-" + std::to_string(getpid()))) {
        fs::create_directories(path);
    }
    ~ScratchFolder() { fs::remove_all(path); }
    fs::path path;
};

fs::path Folder() {
    static const ScratchFolder folder;
    return folder.path;
}

// The generated grid written by our writer once per encoding, and mapped.
const StlFile& File(FileEncoding encoding) {
    static std::map<FileEncoding, std::unique_ptr<StlFile>> files;
    std::unique_ptr<StlFile>& file = files[encoding];
    if (!file) {
        const std::unique_ptr<aiScene> grid = TavoBench::GridMesh(kGridVertices);
        const fs::path path =
            Folder() / (encoding == FileEncoding::Binary ? "binary.stl" : "text.stl");
        TavoHost::FileByteSink sink(path);
        TavoHost::WriteStl(*grid, encoding, sink);
        sink.Close();
        TavoHost::Expected<TavoHost::MappedFile> mapping = TavoHost::MappedFile::Open(path);
        if (!mapping)
            throw std::runtime_error(mapping.failure().text);
        std::size_t triangles = 0;
        for (unsigned f = 0; f < grid->mMeshes[0]->mNumFaces; ++f) {
            triangles += grid->mMeshes[0]->mFaces[f].mNumIndices - 2;
        }
        file = std::make_unique<StlFile>(StlFile{path, std::move(*mapping), 3 * triangles});
    }
    return *file;
}

void Count(benchmark::State& state, const StlFile& file) {
    state.SetItemsProcessed(state.iterations() * file.vertices);
    state.SetBytesProcessed(state.iterations() * file.mapping.Bytes().size());
    state.counters["vertices"] = static_cast<double>(file.vertices);
}

// The floor: every byte of the mapping touched once, summed.
void Floor(benchmark::State& state, FileEncoding encoding) {
    const StlFile& file = File(encoding);
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (const char c : file.mapping.Bytes())
            sum += static_cast<unsigned char>(c);
        benchmark::DoNotOptimize(sum);
    }
    Count(state, file);
}

void Ours(benchmark::State& state, FileEncoding encoding) {
    const StlFile& file = File(encoding);
    for (auto _ : state) {
        auto read = TavoHost::ReadStl(TavoHost::ReadSource{file.mapping.Bytes(), {}});
        if (!read || !*read) {
            state.SkipWithError("our reader did not read the file");
            return;
        }
        benchmark::DoNotOptimize((**read).meshes.data());
    }
    Count(state, file);
}

// A save's read-back of the file when it holds the document: compared with
// the scene read from it, facet by facet where they lie, no second scene made.
void Compare(benchmark::State& state, FileEncoding encoding) {
    const StlFile& file = File(encoding);
    auto read = TavoHost::ReadStl(TavoHost::ReadSource{file.mapping.Bytes(), {}});
    if (!read || !*read) {
        state.SkipWithError("our reader did not read the file");
        return;
    }
    for (auto _ : state) {
        if (!TavoHost::StlHoldsExactly(TavoHost::ReadSource{file.mapping.Bytes(), {}}, **read)) {
            state.SkipWithError("the file does not hold what was read of it");
            return;
        }
    }
    Count(state, file);
}

void Library(benchmark::State& state, FileEncoding encoding) {
    const StlFile& file = File(encoding);
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* read =
            importer.ReadFile(file.path.string(), aiProcess_ValidateDataStructure);
        if (read == nullptr) {
            state.SkipWithError(importer.GetErrorString());
            return;
        }
        benchmark::DoNotOptimize(read);
    }
    Count(state, file);
}

BENCHMARK_CAPTURE(Floor, Binary, FileEncoding::Binary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, Binary, FileEncoding::Binary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Compare, Binary, FileEncoding::Binary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Library, Binary, FileEncoding::Binary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Floor, Text, FileEncoding::Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, Text, FileEncoding::Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Compare, Text, FileEncoding::Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Library, Text, FileEncoding::Text)->Unit(benchmark::kMillisecond);

}  // namespace
