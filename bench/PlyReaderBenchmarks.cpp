// Our PLY reader on a 1M-vertex mesh with normals, binary and text, against
// the floor of one plain pass over the same mapped bytes and against the
// library's reader of the same file; with the conversion into the library's
// scene that the loader adds. Items are vertices: ns per vertex is 1e9 over
// the items per second. Run interleaved (bench/run passes
// --benchmark_enable_random_interleaving).
#include <benchmark/benchmark.h>

#include <assimp/postprocess.h>
#include <assimp/Importer.hpp>

#include <unistd.h>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "GeneratedModels.h"
#include "LibrarySceneFromCompact.h"
#include "MappedFile.h"
#include "PlyReader.h"
#include "PlyWriter.h"

namespace {

namespace fs = std::filesystem;
using TavoHost::FileEncoding;

constexpr unsigned kVertices = 1000000;

class StringSink : public TavoHost::ByteSink {
  public:
    void Write(const void* data, std::size_t size) override {
        bytes.append(static_cast<const char*>(data), size);
    }
    std::string bytes;
};

// The file of each encoding, written once by our writer into the temporary
// folder and removed at exit.
struct ModelFile {
    fs::path path;
    ~ModelFile() {
        std::error_code ignored;
        fs::remove(path, ignored);
    }
};

const fs::path& File(FileEncoding encoding) {
    static std::map<FileEncoding, ModelFile> files;
    ModelFile& file = files[encoding];
    if (file.path.empty()) {
        const std::unique_ptr<aiScene> scene = TavoBench::GridMesh(kVertices);
        StringSink sink;
        TavoHost::WritePly(*scene, encoding, sink);
        file.path = fs::temp_directory_path() /
                    ("tavo-bench-" + std::to_string(::getpid()) +
                     (encoding == FileEncoding::Binary ? "-binary.ply" : "-text.ply"));
        FILE* out = std::fopen(file.path.c_str(), "wb");
        std::fwrite(sink.bytes.data(), 1, sink.bytes.size(), out);
        std::fclose(out);
    }
    return file.path;
}

void Finish(benchmark::State& state, FileEncoding encoding) {
    state.SetItemsProcessed(state.iterations() * kVertices);
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(fs::file_size(File(encoding))));
}

// The floor: map the file and add up its bytes, eight at a time.
void Floor(benchmark::State& state, FileEncoding encoding) {
    const fs::path& path = File(encoding);
    for (auto _ : state) {
        TavoHost::Expected<TavoHost::MappedFile> file = TavoHost::MappedFile::Open(path);
        const std::string_view bytes = file->Bytes();
        std::uint64_t sum = 0;
        std::size_t i = 0;
        for (; i + 8 <= bytes.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + i, 8);
            sum += word;
        }
        for (; i < bytes.size(); ++i)
            sum += static_cast<unsigned char>(bytes[i]);
        benchmark::DoNotOptimize(sum);
    }
    Finish(state, encoding);
}

void Ours(benchmark::State& state, FileEncoding encoding) {
    const fs::path& path = File(encoding);
    for (auto _ : state) {
        TavoHost::Expected<TavoHost::MappedFile> file = TavoHost::MappedFile::Open(path);
        auto read = TavoHost::ReadPly(TavoHost::ReadSource{file->Bytes(), {}});
        if (!read || !read->has_value())
            state.SkipWithError("our reader did not read the file");
        benchmark::DoNotOptimize(read);
    }
    Finish(state, encoding);
}

// What the loader does with our reader: the read, then the library's scene.
void OursIntoLibraryScene(benchmark::State& state, FileEncoding encoding) {
    const fs::path& path = File(encoding);
    for (auto _ : state) {
        TavoHost::Expected<TavoHost::MappedFile> file = TavoHost::MappedFile::Open(path);
        auto read = TavoHost::ReadPly(TavoHost::ReadSource{file->Bytes(), {}});
        if (!read || !read->has_value()) {
            state.SkipWithError("our reader did not read the file");
            break;
        }
        std::vector<std::string> warnings;
        auto scene = TavoHost::LibrarySceneFromCompact(std::move(**read), "ply", warnings);
        benchmark::DoNotOptimize(scene);
    }
    Finish(state, encoding);
}

// The library's reader with the loader's flags.
void Library(benchmark::State& state, FileEncoding encoding) {
    const fs::path& path = File(encoding);
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path.string(), aiProcess_ValidateDataStructure);
        if (scene == nullptr)
            state.SkipWithError("the library did not read the file");
        benchmark::DoNotOptimize(scene);
    }
    Finish(state, encoding);
}

BENCHMARK_CAPTURE(Floor, Binary, FileEncoding::Binary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, Binary, FileEncoding::Binary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursIntoLibraryScene, Binary, FileEncoding::Binary)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Library, Binary, FileEncoding::Binary)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Floor, Text, FileEncoding::Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ours, Text, FileEncoding::Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OursIntoLibraryScene, Text, FileEncoding::Text)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Library, Text, FileEncoding::Text)->Unit(benchmark::kMillisecond);

}  // namespace
