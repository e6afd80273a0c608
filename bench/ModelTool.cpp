// The helper of the large-model benchmarks (bench/models.py), one job per
// process so that each has its own peak memory; the conversions themselves
// run in tavo-shell:
//
//   generate mesh|cloud VERTICES OUT     a grid mesh or a point cloud, as OBJ if OUT ends
//                                        in .obj, else as binary PLY
//   io IN BYTES OUT                      the I/O floor: read IN, write BYTES bytes to OUT,
//                                        fsync
//   history IN IMPORTS                   IMPORTS undoable imports of IN into one document
//
// Each job prints one JSON line of its phases' seconds and its peak memory.
#include <assimp/scene.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FileByteSink.h"
#include "FileEncoding.h"
#include "GeneratedModels.h"
#include "HeadlessSession.h"
#include "ObjWriter.h"
#include "PlyWriter.h"
#include "SceneContent.h"
#include "ScenePart.h"
#include "SceneWriter.h"
#include "TextEncoding.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long PeakKilobytes(int who = RUSAGE_SELF) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

int Generate(const std::string& kind, unsigned vertices, const fs::path& out) {
    const auto start = Clock::now();
    const std::unique_ptr<aiScene> scene =
        kind == "mesh" ? TavoBench::GridMesh(vertices) : TavoBench::PointCloud(vertices);
    TavoHost::FileByteSink sink(out);
    if (out.extension() == ".obj") {
        fs::path mtl = out;
        mtl.replace_extension(".mtl");
        TavoHost::FileByteSink materials(mtl);
        TavoHost::WriteObj(*scene, mtl.filename().string(), sink, materials);
        materials.Close();
    } else {
        TavoHost::WritePly(*scene, TavoHost::FileEncoding::Binary, sink);
    }
    sink.Close();
    std::printf("{\"generate_s\": %.4f}\n", SecondsSince(start));
    return 0;
}

// The I/O floor: what any conversion must at least do. read(2) the input
// into one reused buffer, write(2) as many bytes as the output has, fsync.
int Io(const fs::path& in, std::size_t bytes, const fs::path& out) {
    const auto start = Clock::now();
    std::vector<char> buffer(std::size_t(1) << 20);
    const int input = open(in.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0) {
        throw std::runtime_error("cannot open " + in.string());
    }
    std::size_t read = 0;
    for (ssize_t got; (got = ::read(input, buffer.data(), buffer.size())) != 0; read += got) {
        if (got < 0) {
            throw std::runtime_error("cannot read " + in.string());
        }
    }
    close(input);
    const int output = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (output < 0) {
        throw std::runtime_error("cannot create " + out.string());
    }
    for (std::size_t left = bytes; left != 0;) {
        const ssize_t put = write(output, buffer.data(), std::min(left, buffer.size()));
        if (put < 0) {
            throw std::runtime_error("cannot write " + out.string());
        }
        left -= std::size_t(put);
    }
    if (fsync(output) != 0 || close(output) != 0) {
        throw std::runtime_error("cannot write " + out.string());
    }
    std::printf("{\"io_s\": %.4f, \"read_bytes\": %zu, \"peak_kb\": %ld}\n", SecondsSince(start),
                read, PeakKilobytes());
    return 0;
}

int History(const fs::path& in, int imports) {
    const long before = PeakKilobytes();
    TavoHost::HeadlessSession session;
    const std::wstring name = TavoCore::Utf8ToUtf16(in.string());
    const auto start = Clock::now();
    for (int i = 0; i < imports; ++i) {
        std::wstring error;
        std::vector<std::wstring> warnings;
        bool open = false;
        session.PrepareContentChange();
        if (!session.LoadFile(name, error, open, warnings)) {
            std::fprintf(stderr, "%s\n", TavoCore::Utf16ToUtf8(error).c_str());
            return 1;
        }
    }
    const TavoHost::HeadlessDocument& document = session.Document();
    std::printf(
        "{\"history_s\": %.4f, \"document_bytes\": %zu, \"history_bytes\": %zu, "
        "\"undo_steps\": %zu, \"peak_kb\": %ld, \"start_kb\": %ld}\n",
        SecondsSince(start), document.GetContent()->Bytes(), document.HistoryBytes(),
        document.UndoSteps(), PeakKilobytes(), before);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 4 && args[0] == "generate") {
            return Generate(args[1], std::stoul(args[2]), args[3]);
        }
        if (args.size() == 4 && args[0] == "io") {
            return Io(args[1], std::stoull(args[2]), args[3]);
        }
        if (args.size() == 3 && args[0] == "history") {
            return History(args[1], std::stoi(args[2]));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: see the head of bench/ModelTool.cpp\n");
    return 2;
}
