// The program the large-model benchmarks (bench/models.py) run, one job per
// process so that each has its own peak memory:
//
//   generate mesh|cloud VERTICES OUT     a grid mesh (OBJ) or a point cloud (binary PLY)
//   convert IN OUT [text|faceless]       open IN as the core does, save OUT with our writer
//                                        (.ply .stl .obj) or the library's (any other);
//                                        faceless hands the library the content as held,
//                                        without the point faces a copy gets
//   io IN BYTES OUT                      read IN whole, write BYTES bytes to OUT
//   history IN IMPORTS                   IMPORTS undoable imports of IN into one document
//
// Each job prints one JSON line of its phases' seconds and its peak memory.
#include <assimp/scene.h>
#include <sys/resource.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FileByteSink.h"
#include "FileEncoding.h"
#include "GeneratedModels.h"
#include "HeadlessSession.h"
#include "ObjWriter.h"
#include "PlyWriter.h"
#include "SceneContent.h"
#include "SceneLoader.h"
#include "SceneWriter.h"
#include "StlWriter.h"
#include "TextEncoding.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string Extension(const fs::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension;
}

int Generate(const std::string& kind, unsigned vertices, const fs::path& out) {
    const auto start = Clock::now();
    const std::unique_ptr<aiScene> scene =
        kind == "mesh" ? TavoBench::GridMesh(vertices) : TavoBench::PointCloud(vertices);
    TavoHost::FileByteSink sink(out);
    if (kind == "mesh") {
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

// Writes with our writers where we have one: into the target directly,
// as a benchmark needs no staging.
bool WriteOurs(const aiScene& scene, const fs::path& out, bool text) {
    const std::string extension = Extension(out);
    const auto encoding = text ? TavoHost::FileEncoding::Text : TavoHost::FileEncoding::Binary;
    if (extension != ".ply" && extension != ".stl" && extension != ".obj") {
        return false;
    }
    TavoHost::FileByteSink sink(out);
    if (extension == ".ply") {
        TavoHost::WritePly(scene, encoding, sink);
    } else if (extension == ".stl") {
        TavoHost::WriteStl(scene, encoding, sink);
    } else {
        fs::path mtl = out;
        mtl.replace_extension(".mtl");
        TavoHost::FileByteSink materials(mtl);
        TavoHost::WriteObj(scene, mtl.filename().string(), sink, materials);
        materials.Close();
    }
    sink.Close();
    return true;
}

int Convert(const fs::path& in, const fs::path& out, const std::string& option) {
    const bool text = option == "text";
    const auto start = Clock::now();
    TavoHost::LoadedScene loaded = TavoHost::LoadScene(in, TavoCore::Utf8ToUtf16(in.string()));
    if (loaded.scene == nullptr) {
        std::fprintf(stderr, "%s\n", TavoCore::Utf16ToUtf8(loaded.error).c_str());
        return 1;
    }
    const TavoHost::SceneContent content(std::move(loaded.scene));
    const double loadSeconds = SecondsSince(start);
    const auto writeStart = Clock::now();
    if (!WriteOurs(*content.OnlyPart(), out, text)) {
        std::wstring error;
        const aiScene& scene = option == "faceless" ? *content.OnlyPart() : content.Scene();
        if (!TavoHost::WriteScene(scene, content.Kinds(), TavoCore::Utf8ToUtf16(out.string()),
                                  error)) {
            std::fprintf(stderr, "%s\n", TavoCore::Utf16ToUtf8(error).c_str());
            return 1;
        }
    }
    std::printf("{\"load_s\": %.4f, \"write_s\": %.4f, \"points_bytes\": %zu, \"peak_kb\": %ld}\n",
                loadSeconds, SecondsSince(writeStart),
                std::size_t(content.OnlyPart()->mMeshes[0]->mNumVertices) * sizeof(aiVector3D),
                PeakKilobytes());
    return 0;
}

int Io(const fs::path& in, std::size_t bytes, const fs::path& out) {
    const auto start = Clock::now();
    std::ifstream input(in, std::ios::binary);
    const std::vector<char> read((std::istreambuf_iterator<char>(input)),
                                 std::istreambuf_iterator<char>());
    std::vector<char> written(bytes, 'x');
    TavoHost::FileByteSink sink(out);
    sink.Write(written.data(), written.size());
    sink.Close();
    std::printf("{\"io_s\": %.4f, \"read_bytes\": %zu, \"peak_kb\": %ld}\n", SecondsSince(start),
                read.size(), PeakKilobytes());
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
        if ((args.size() == 3 || args.size() == 4) && args[0] == "convert") {
            return Convert(args[1], args[2], args.size() == 4 ? args[3] : "");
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
