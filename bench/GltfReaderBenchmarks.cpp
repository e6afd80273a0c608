// Our .glb reader on a 1M-vertex grid (positions, normals, 32-bit indices)
// against the floor of one plain pass over the same mapped bytes. Run the
// two interleaved:
//   tavo_bench_gltf_reader --benchmark_repetitions=10
//       --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "GeneratedModels.h"
#include "GltfReader.h"
#include "MappedFile.h"

namespace {

constexpr unsigned kVertices = 1000000;

// Appends the value in the machine's own byte order; GLB numbers are little-endian, so the machine
// must be too.
void Put32(std::string& bytes, std::uint32_t value) {
    bytes.append(reinterpret_cast<const char*>(&value), 4);
}

// The grid as a .glb: the library's scene's arrays in one BIN chunk.
std::string GridGlb() {
    const std::unique_ptr<aiScene> scene = TavoBench::GridMesh(kVertices);
    const aiMesh& mesh = *scene->mMeshes[0];
    std::string bin;
    // A vector is three 4-byte floats, 12 bytes. Positions, normals and indices go in without
    // gaps, and the buffer views below rely on this order.
    bin.append(reinterpret_cast<const char*>(mesh.mVertices), mesh.mNumVertices * 12);
    bin.append(reinterpret_cast<const char*>(mesh.mNormals), mesh.mNumVertices * 12);
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        // Takes three corners of each face, so the mesh must consist of triangles.
        for (unsigned c = 0; c < 3; ++c)
            Put32(bin, mesh.mFaces[f].mIndices[c]);
    }
    const std::string n = std::to_string(mesh.mNumVertices);
    const std::string vertexBytes = std::to_string(mesh.mNumVertices * 12);
    // The views repeat the layout of bin: with 1000000 vertices the positions start at 0, the
    // normals at 12000000 and the indices at 24000000. A change to one side needs the same change
    // to the other.
    std::string json = R"({"asset": {"version": "2.0"}, "buffers": [{"byteLength": )" +
                       std::to_string(bin.size()) + R"(}], "bufferViews": [
  {"buffer": 0, "byteLength": )" +
                       vertexBytes + R"(},
  {"buffer": 0, "byteOffset": )" +
                       vertexBytes + R"(, "byteLength": )" + vertexBytes + R"(},
  {"buffer": 0, "byteOffset": )" +
                       std::to_string(mesh.mNumVertices * 24) + R"(, "byteLength": )" +
                       std::to_string(mesh.mNumFaces * 12) + R"(}],
 "accessors": [
  {"bufferView": 0, "componentType": 5126, "count": )" +
                       n + R"(, "type": "VEC3"},
  {"bufferView": 1, "componentType": 5126, "count": )" +
                       n + R"(, "type": "VEC3"},
  {"bufferView": 2, "componentType": 5125, "count": )" +
                       std::to_string(mesh.mNumFaces * 3) +
                       R"(, "type": "SCALAR"}],
 "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2}]}],
 "nodes": [{"mesh": 0}], "scenes": [{"nodes": [0]}], "scene": 0})";
    // Chunks must end on a multiple of 4, and spaces leave the JSON valid: 701 bytes grow to 704.
    // The binary part needs no padding, being made of 4-byte values.
    while (json.size() % 4 != 0)
        json += ' ';
    std::string glb = "glTF";
    Put32(glb, 2);
    // The whole file's length: the file header, then a chunk header and the contents for each of
    // the two chunks. With 800 bytes of JSON and 2400 of arrays it is 12 + 8 + 800 + 8 + 2400 =
    // 3228. The JSON must already be padded here.
    Put32(glb, std::uint32_t(12 + 8 + json.size() + 8 + bin.size()));
    Put32(glb, std::uint32_t(json.size()));
    Put32(glb, 0x4E4F534A);
    glb += json;
    Put32(glb, std::uint32_t(bin.size()));
    Put32(glb, 0x004E4942);
    glb += bin;
    return glb;
}

const TavoHost::MappedFile& Mapped() {
    // Made on the first call and kept until the program ends, so both benchmarks go over the same
    // mapping.
    static const TavoHost::MappedFile file = [] {
        const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                           ("bench-grid." + std::to_string(::getpid()) + ".glb");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before it is mapped.
        std::ofstream(path, std::ios::binary) << GridGlb();
        TavoHost::Expected<TavoHost::MappedFile> mapped = TavoHost::MappedFile::Open(path);
        std::filesystem::remove(path);  // the mapping keeps the bytes
        if (!mapped)
            std::abort();
        return std::move(*mapped);
    }();
    return file;
}

void ReadGlb(benchmark::State& state) {
    // Fetched ahead of the loop, so that building the grid is not timed.
    const std::string_view bytes = Mapped().Bytes();
    for (auto _ : state) {
        auto read = TavoHost::ReadGlb({bytes, {}});
        // The result can be a failure or hold no scene, and both must be ruled out before its
        // first mesh is looked at.
        if (!read || !*read || (**read).meshes[0].VertexCount() != kVertices) {
            state.SkipWithError("the reader did not read the grid");
            break;
        }
        benchmark::DoNotOptimize(read);
    }
    // The same items and bytes are set for the floor, which makes the two rates directly
    // comparable.
    state.SetItemsProcessed(state.iterations() * kVertices);
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}

// The floor: every byte of the mapping read once, eight at a time.
void SumBytes(benchmark::State& state) {
    const std::string_view bytes = Mapped().Bytes();
    for (auto _ : state) {
        std::uint64_t sum = 0;
        std::size_t i = 0;
        // With 20 bytes this loop takes the words at 0 and 8, and the next one adds bytes 16 to 19
        // singly.
        for (; i + 8 <= bytes.size(); i += 8) {
            std::uint64_t word;
            // memcpy reads the word without asking for an aligned address.
            std::memcpy(&word, bytes.data() + i, 8);
            sum += word;
        }
        for (; i < bytes.size(); ++i)
            sum += std::uint8_t(bytes[i]);
        // Without a use of the sum the compiler could drop both loops.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
    state.SetBytesProcessed(state.iterations() * std::int64_t(bytes.size()));
}

BENCHMARK(ReadGlb)->Unit(benchmark::kMillisecond);
BENCHMARK(SumBytes)->Unit(benchmark::kMillisecond);

}  // namespace
