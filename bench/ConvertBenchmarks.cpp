// A folder of models converted by examples/convert.js in one shell process,
// against its floor: one `assimp export` process per file, the library's own
// command-line converter. Both get the same files and write the same format.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kModels = "/usr/share/assimp/models/OBJ";

// Runs a program with its output thrown away; answers its exit status, or -1.
int Run(const std::vector<std::string>& words) {
    // The pointers lead into the strings of words, which therefore must live until the spawn has
    // returned.
    std::vector<char*> argv;
    for (const std::string& word : words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    // posix_spawnp finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The order matters: there is a child to wait for only if the spawn succeeded, and a status to
    // look at only after the wait. A child ended by a signal also gives -1.
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

std::vector<std::string> ModelNames() {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a missing folder gives no entries instead of an exception, and the
    // benchmarks see an empty list.
    for (const auto& entry : fs::directory_iterator(kModels, error)) {
        if (entry.path().extension() == ".obj") {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

// Cuts at the last dot only: "a.b.obj" becomes "a.b". A name without a dot stays whole.
std::string BaseName(const std::string& name) {
    return name.substr(0, name.rfind('.'));
}

// Owns a fresh temporary folder and removes it with its contents at the end of its life. Pass it
// by reference, since the destructor of a copy would remove the folder too.
class OutputFolder {
  public:
    OutputFolder() {
        // mkdtemp writes the chosen name over the X's, so it needs a string that it may change.
        std::string pattern = (fs::temp_directory_path() / "tavo-convert-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~OutputFolder() { fs::remove_all(path_); }
    const std::string& Path() const { return path_; }
    std::size_t Count() const {
        std::error_code error;
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(path_, error), fs::directory_iterator()));
    }
    void Clear() const {
        for (const auto& entry : fs::directory_iterator(path_)) {
            fs::remove(entry.path());
        }
    }

  private:
    std::string path_;
};

// The exit statuses are not looked at; a model that gives no output shows only in the folder's
// Count.
void AssimpExportPerFile(OutputFolder& out, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        Run({"assimp", "export", std::string(kModels) + "/" + name,
             out.Path() + "/" + BaseName(name) + ".ply"});
    }
}

void ConvertScript(OutputFolder& out) {
    // No command shell expands the last word, so the script gets the pattern itself.
    Run({TAVO_SHELL_PATH, "-q", TAVO_CONVERT_SCRIPT, kModels, out.Path(), "ply", "*.obj"});
}

// The files both must convert: what the library reads.
std::size_t FilesTheLibraryReads(const std::vector<std::string>& names) {
    // A folder of its own keeps these files out of the count of the script's output; it is gone
    // when the function returns.
    OutputFolder out;
    AssimpExportPerFile(out, names);
    return out.Count();
}

void BM_ConvertFolder_OneAssimpExportPerFile(benchmark::State& state) {
    const std::vector<std::string> names = ModelNames();
    if (names.empty()) {
        state.SkipWithError("no models in /usr/share/assimp/models/OBJ (assimp-testmodels)");
        return;
    }
    OutputFolder out;
    for (auto _ : state) {
        AssimpExportPerFile(out, names);
        // Emptying the folder is not part of the conversion, so the clock stands still meanwhile.
        state.PauseTiming();
        out.Clear();
        state.ResumeTiming();
    }
    state.counters["files"] = static_cast<double>(names.size());
}

void BM_ConvertFolder_ConvertJsInOneShell(benchmark::State& state) {
    const std::vector<std::string> names = ModelNames();
    OutputFolder out;
    // One untimed run of each converter comes first, to compare how many files they write.
    ConvertScript(out);
    const std::size_t expected = FilesTheLibraryReads(names);
    if (names.empty() || out.Count() != expected) {
        state.SkipWithError("convert.js did not convert every file that the library reads");
        return;
    }
    for (auto _ : state) {
        // The folder is emptied before the script and not after it, because the first pass would
        // otherwise find the output of the check above.
        state.PauseTiming();
        out.Clear();
        state.ResumeTiming();
        ConvertScript(out);
    }
    state.counters["files"] = static_cast<double>(names.size());
    state.counters["converted"] = static_cast<double>(expected);
}

}  // namespace

// The work is done in child processes, which this process's own CPU time leaves out, so both
// benchmarks go by the wall clock.
BENCHMARK(BM_ConvertFolder_OneAssimpExportPerFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertFolder_ConvertJsInOneShell)->Unit(benchmark::kMillisecond)->UseRealTime();
