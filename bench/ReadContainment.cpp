// The cost of reading a file in a child process (LoadScene: fork, the
// library's reader, the scene written in the binary scene format, handed
// over through a pipe and read again) against reading it in this process
// (ReadSceneHere), file by file, in interleaved rounds: each round runs both,
// in turns, the order swapped every round, so that drift of the machine
// falls on both alike, and a child that does nothing, the floor of any
// contained read. It also checks that both reads give the same scene:
// the same counts of meshes, nodes, materials, textures, cameras, lights and
// animations, the same triangles, points, curve segments and bounding box,
// or the same error.
//
//   tavo_bench_read_containment [--rounds N] [--each] PATH...
//
// A folder is walked for files the library reads. --each prints a line per
// file; the summary gives the sums of the medians, their ratio, and the
// median and largest extra time per file. Status 1 when a read differs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ContainedRun.h"
#include "GeometryTally.h"
#include "SceneLoader.h"
#include "TextEncoding.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::vector<fs::path> ModelFiles(const std::vector<std::string>& paths) {
    std::set<std::string> readable;
    for (const std::string& extension : TavoHost::ReadableExtensions()) {
        readable.insert("." + extension);
    }
    std::vector<fs::path> files;
    for (const std::string& path : paths) {
        if (!fs::is_directory(path)) {
            files.emplace_back(path);
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(path)) {
            std::string extension = entry.path().extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (entry.is_regular_file() && readable.count(extension) != 0) {
                files.push_back(entry.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// What both reads must agree on.
std::string Summary(const TavoHost::LoadedScene& loaded) {
    if (!loaded.scene) {
        return "error: " + loaded.scene.failure().text;
    }
    const aiScene& scene = **loaded.scene;
    unsigned nodes = 0;
    std::vector<const aiNode*> pending{scene.mRootNode};
    while (!pending.empty()) {
        const aiNode* node = pending.back();
        pending.pop_back();
        if (node == nullptr) {
            continue;
        }
        ++nodes;
        pending.insert(pending.end(), node->mChildren, node->mChildren + node->mNumChildren);
    }
    const TavoHost::GeometryTally tally = TavoHost::TallyGeometry(scene);
    char text[512];
    std::snprintf(text, sizeof text,
                  "meshes %u nodes %u materials %u textures %u cameras %u lights %u "
                  "animations %u triangles %llu points %llu segments %llu",
                  scene.mNumMeshes, nodes, scene.mNumMaterials, scene.mNumTextures,
                  scene.mNumCameras, scene.mNumLights, scene.mNumAnimations, tally.triangles,
                  tally.points, tally.curveSegments);
    std::string summary = text;
    for (const TavoHost::AxisExtent& axis : tally.axes) {
        std::snprintf(text, sizeof text, " %s%.9g..%.9g%s%s%s", axis.finite ? "" : "no finite ",
                      axis.min, axis.max, axis.positiveInfinity ? " +inf" : "",
                      axis.negativeInfinity ? " -inf" : "", axis.notANumber ? " nan" : "");
        summary += text;
    }
    return summary;
}

// The floor of a contained read: a child that does nothing, started, its
// answer taken and the child reaped.
double TimedEmptyChild() {
    const Clock::time_point start = Clock::now();
    TavoHost::RunContained([]() -> TavoHost::Expected<std::string> { return std::string(); },
                           [] { return false; });
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double TimedRead(bool contained, const fs::path& file, std::string& summary) {
    const std::string name = file.string();
    const Clock::time_point start = Clock::now();
    TavoHost::LoadedScene loaded =
        contained ? TavoHost::LoadScene(file, name) : TavoHost::ReadSceneHere(file, name);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    summary = Summary(loaded);
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    bool each = false;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (argument == "--each") {
            each = true;
        } else {
            paths.push_back(argument);
        }
    }
    const std::vector<fs::path> files = ModelFiles(paths);
    if (files.empty()) {
        std::fprintf(stderr, "usage: tavo_bench_read_containment [--rounds N] [--each] PATH...\n");
        return 2;
    }
    double inProcessSum = 0;
    double containedSum = 0;
    double emptySum = 0;
    std::vector<double> extras;
    std::size_t differing = 0;
    std::size_t read = 0;
    for (const fs::path& file : files) {
        std::vector<double> here;
        std::vector<double> contained;
        std::vector<double> empty;
        std::string hereSummary;
        std::string containedSummary;
        for (int round = 0; round < rounds; ++round) {
            for (int turn = 0; turn < 2; ++turn) {
                const bool inChild = (round + turn) % 2 == 1;
                std::string summary;
                const double seconds = TimedRead(inChild, file, summary);
                (inChild ? contained : here).push_back(seconds);
                (inChild ? containedSummary : hereSummary) = summary;
            }
            empty.push_back(TimedEmptyChild());
        }
        const double hereMedian = Median(here);
        const double containedMedian = Median(contained);
        emptySum += Median(empty);
        inProcessSum += hereMedian;
        containedSum += containedMedian;
        extras.push_back(containedMedian - hereMedian);
        if (hereSummary.rfind("error", 0) != 0) {
            ++read;
        }
        // A contained read names the reader where a crash would have ended
        // this process; the error texts of both are otherwise the same.
        if (hereSummary != containedSummary) {
            ++differing;
            std::printf("DIFFERS %s\n  here:      %s\n  contained: %s\n", file.c_str(),
                        hereSummary.c_str(), containedSummary.c_str());
        }
        if (each) {
            std::printf(
                "%-70s here %9.3f ms  contained %9.3f ms  ratio %.2f  empty child %.3f ms\n",
                file.c_str(), hereMedian * 1e3, containedMedian * 1e3,
                hereMedian > 0 ? containedMedian / hereMedian : 0.0, Median(empty) * 1e3);
        }
    }
    std::printf(
        "read containment: %zu files (%zu read, the rest refused), %d rounds; sums of medians: "
        "in process %.3f s, contained %.3f s, ratio %.3f; extra per file: median %.2f ms, "
        "largest %.2f ms; a child that does nothing: %.2f ms a file (mean of the medians); %zu "
        "differ\n",
        files.size(), read, rounds, inProcessSum, containedSum,
        inProcessSum > 0 ? containedSum / inProcessSum : 0.0, Median(extras) * 1e3,
        *std::max_element(extras.begin(), extras.end()) * 1e3, emptySum / files.size() * 1e3,
        differing);
    return differing == 0 ? 0 : 1;
}
