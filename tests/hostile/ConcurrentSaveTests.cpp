#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ShellProcess.h"

namespace {

namespace fs = std::filesystem;

constexpr int kShells = 16;
constexpr int kRounds = 4;

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Shell `i`'s model: a triangle of its own size whose material carries its
// number, so that an OBJ read with another save's material library shows.
void WriteModel(const fs::path& folder, int i) {
    const std::string n = std::to_string(i);
    WriteFile(folder / "in.mtl", "newmtl shell_" + n + "\nKd 1 0 0\n");
    WriteFile(folder / "in.obj", "mtllib in.mtl\nv 0 0 0\nv " + n + " 0 0\nv 0 1 0\nusemtl shell_" +
                                     n + "\nf 1 2 3\n");
}

std::string Script(const fs::path& shared) {
    const std::string obj = (shared / "shared.obj").string();
    const std::string glb = (shared / "shared.glb").string();
    return "function tryTo(what, action) {\n"
           "  try { action(); } catch (e) { print('FAILED ' + what + ': ' + e.message); }\n"
           "}\n"
           "for (var round = 0; round < " +
           std::to_string(kRounds) +
           "; ++round) {\n"
           "  App.open('in.obj');\n"
           "  tryTo('save', function () { App.save('" +
           obj +
           "'); });\n"
           "  tryTo('save', function () { App.save('" +
           glb +
           "'); });\n"
           "  tryTo('open', function () { App.open('" +
           obj +
           "'); });\n"
           "  tryTo('open', function () { App.open('" +
           glb +
           "'); });\n"
           "}\n"
           "print('done');\n";
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Shells that save and open one pair of files at once: every open sees the
// files of one complete save, the OBJ with its own material library.
TEST(ConcurrentSaves, EveryOpenSeesOneCompleteSave) {
    std::string pattern = (fs::temp_directory_path() / "tavo-concurrent-XXXXXX").string();
    const fs::path root = mkdtemp(pattern.data());
    const fs::path shared = root / "shared";
    fs::create_directory(shared);
    std::vector<TavoHostile::ProcessResult> results(kShells);
    std::vector<std::thread> shells;
    for (int i = 0; i < kShells; ++i) {
        const fs::path folder = root / ("shell" + std::to_string(i));
        fs::create_directory(folder);
        WriteModel(folder, i);
        WriteFile(folder / "run.js", Script(shared));
        shells.emplace_back([&results, folder, i] {
            results[i] = TavoHostile::RunProcess(TAVO_SHELL_PATH, {"run.js"}, folder.string(), 120);
        });
    }
    for (std::thread& shell : shells) {
        shell.join();
    }
    std::size_t failed = 0;
    std::size_t mixed = 0;
    for (int i = 0; i < kShells; ++i) {
        const TavoHostile::ProcessResult& run = results[i];
        EXPECT_TRUE(run.exited && run.status == 0 && !run.timedOut)
            << "shell " << i << ": status " << run.status << ", signal " << run.signal;
        EXPECT_NE(run.out.find("done"), std::string::npos) << run.out << run.err;
        failed += Count(run.out, "FAILED");
        mixed += Count(run.err, "failed to locate material");
    }
    EXPECT_EQ(failed, 0u) << results[0].out;
    EXPECT_EQ(mixed, 0u);
    const std::vector<std::string> expected{"shared.glb", "shared.mtl", "shared.obj"};
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(shared)) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, expected);
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

}  // namespace
