// Opens every model file under a folder, saves each one that opens in every
// writable format over an existing file, reopens what was saved and compares
// it with the document. Each model runs in a child process of its own, so a
// crash is counted and the run goes on. Prints a table per format and ends
// with status 1 when a goal is missed: a crash, a save reported as success
// that cannot be reopened or lost geometry, or a target changed by a failed
// save.
//
//   tavo_save_corpus MODELS WORK [JOBS] [SECONDS]
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GeometryTally.h"
#include "HeadlessCore.h"
#include "HeadlessSession.h"
#include "SceneWriter.h"
#include "TextEncoding.h"

namespace {

namespace fs = std::filesystem;

// Written to each target ahead of the save. A refused save has to leave exactly these bytes, which
// RunModel compares afterwards.
const char* const kPrevious = "the previous contents of the target\n";
// Limit for one child, set with alarm(). The default action of SIGALRM ends the process, so a
// model that hangs is reported as a crash by signal and frees its job slot.
constexpr int kSecondsPerModel = 120;

// A file that cannot be opened reads as an empty string. A target that vanished therefore differs
// from kPrevious, and a missing results file yields no lines.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::wstring Wide(const fs::path& path) {
    return TavoCore::Utf8ToUtf16(path.string());
}

// Results are records of one line with tabs between the fields, so a line break inside a message
// would start a false record.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\t', ' ');
    return text;
}

// The kind of reason a save was refused for, so that alike reasons add up.
std::string ReasonOf(const std::string& error) {
    // Each pair holds a fragment to look for and the label to count under. The first match wins,
    // so order matters when a message contains two fragments.
    static const std::pair<const char*, const char*> kinds[] = {
        {"would not keep the document's geometry", "read back with other geometry"},
        {"cannot be read back", "written file cannot be read back"},
        {"cannot read them back", "format cannot be read back"},
        {"writer crashed", "writer crashed (contained)"},
        {"writer cannot take this scene", "scene refused before writing"},
        {"writer failed and gave no reason", "writer failed without a reason"},
        {"holds only polygon meshes", "format holds only polygon meshes"},
    };
    for (const auto& kind : kinds) {
        if (error.find(kind.first) != std::string::npos) {
            return kind.second;
        }
    }
    std::string reason = OneLine(error);
    // Drops a leading part that ends in a quoted name, which would make each model's reason
    // unique. For example, Cannot save "a.obj": disk full becomes disk full, because 3 skips the
    // quote, the colon and the space.
    const std::size_t cut = reason.find("\": ");
    if (cut != std::string::npos) {
        reason = reason.substr(cut + 3);
    }
    // Keeps the refusal list readable: a reason of 100 bytes comes out as its first 80 plus three
    // dots.
    return reason.size() > 80 ? reason.substr(0, 80) + "..." : reason;
}

// Dereferences the content, so call it only after LoadFile has succeeded, as both uses in RunModel
// do.
TavoHost::GeometryTally TallyOf(TavoHost::HeadlessSession& session) {
    return TavoHost::TallyGeometry(session.Document().GetContent()->Scene());
}

// One model, in the child: one line per outcome, "format\toutcome\tdetail".
void RunModel(const fs::path& model, const fs::path& work, std::ostream& out) {
    TavoHost::HeadlessCore core;
    // The reference form of dynamic_cast throws when the type does not match. Nothing here catches
    // it, so the child would end abnormally and be listed as a crash.
    auto& session = dynamic_cast<TavoHost::HeadlessSession&>(core.GetSession());
    std::wstring error;
    std::vector<std::wstring> warnings;
    bool open = true;
    if (!session.LoadFile(Wide(model), error, open, warnings)) {
        // The dash fills the format field. The parent handles "unopened" before it looks at the
        // format, so no table row named "-" appears.
        out << "-\tunopened\t" << ReasonOf(TavoCore::Utf16ToUtf8(error)) << "\n";
        return;
    }
    // Taken before the first save, so every format is measured against the document as it was
    // opened.
    const TavoHost::GeometryTally document = TallyOf(session);
    for (const std::string& extension : TavoHost::WritableExtensions()) {
        // One folder per extension, holding nothing but the target, lets the check after a failed
        // save notice stray files by counting entries.
        const fs::path folder = work / extension;
        fs::create_directories(folder);
        const fs::path target = folder / ("model." + extension);
        // The temporary stream is destroyed at the end of this statement, which puts the bytes in
        // the file before SaveFile runs.
        std::ofstream(target, std::ios::binary) << kPrevious;
        error.clear();
        if (!session.SaveFile(Wide(target), error)) {
            std::error_code code;
            // Both conditions are needed: the old bytes are still there and the folder has exactly
            // one entry. A temporary file left next to an intact target makes the count 2 and the
            // outcome "changed".
            const bool untouched =
                ReadFile(target) == kPrevious &&
                std::distance(fs::directory_iterator(folder, code), fs::directory_iterator()) == 1;
            out << extension << "\t" << (untouched ? "refused" : "changed") << "\t"
                << ReasonOf(TavoCore::Utf16ToUtf8(error)) << "\n";
            // The results carry only the shortened reason; setting this variable, even to nothing,
            // also shows the full message.
            if (std::getenv("TAVO_CORPUS_SHOW") != nullptr) {
                std::fprintf(stderr, "%s as .%s: %s\n", model.c_str(), extension.c_str(),
                             OneLine(TavoCore::Utf16ToUtf8(error)).c_str());
            }
            continue;
        }
        // A second core reads the file back, so the geometry compared comes from what was written
        // and not from the session that still holds the document.
        TavoHost::HeadlessCore reader;
        auto& readSession = dynamic_cast<TavoHost::HeadlessSession&>(reader.GetSession());
        std::vector<std::wstring> readWarnings;
        bool reopen = true;
        if (!readSession.LoadFile(Wide(target), error, reopen, readWarnings)) {
            out << extension << "\tunreadable\t" << OneLine(TavoCore::Utf16ToUtf8(error)) << "\n";
            continue;
        }
        const std::wstring loss = TavoHost::DescribeLoss(document, TallyOf(readSession));
        out << extension << (loss.empty() ? "\tsaved\t" : "\tlossy\t")
            << TavoCore::Utf16ToUtf8(loss) << "\n";
    }
}

// Totals for one extension. Every save reported as success raises saved and exactly one of
// lostNothing, lossy and unreadable, so 10 saved may split into 7, 2 and 1.
struct FormatFigures {
    int saved = 0;
    int lostNothing = 0;
    int lossy = 0;       // saved, reopened, less geometry
    int unreadable = 0;  // saved, cannot be reopened
    int changed = 0;     // failed, yet the target changed
    std::map<std::string, int> refusals;
};

// What the parent remembers about a child, keyed by its pid, until the child has been waited for.
struct Running {
    fs::path model;
    fs::path results;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s MODELS WORK [JOBS] [SECONDS]\n", argv[0]);
        return 2;
    }
    const fs::path models = argv[1];
    const fs::path work = fs::absolute(argv[2]);
    // atoi gives 0 for text that is no number; raising it to 1 keeps the loop below able to start
    // a child.
    const int jobs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 2;
    // Seconds during which new models may be started. Children already running when it expires are
    // still waited for, so the run can last longer.
    const int budget = argc > 4 ? std::atoi(argv[4]) : 600;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(models)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified. Sorting makes the numbered work folders repeatable and lets
    // a run cut short by time try the same leading files.
    std::sort(files.begin(), files.end());
    fs::create_directories(work);

    const auto started = std::chrono::steady_clock::now();
    std::map<pid_t, Running> running;
    std::map<std::string, FormatFigures> formats;
    std::map<std::string, int> unopened;
    std::vector<std::string> crashes;
    int opened = 0;
    std::size_t next = 0;
    std::size_t reached = 0;
    // Books a finished child: takes it off the running map, which frees a slot, adds its result
    // lines to the totals and then judges how the process ended.
    auto collect = [&](pid_t pid, int status) {
        const Running done = running[pid];
        running.erase(pid);
        std::istringstream lines(ReadFile(done.results));
        std::string line;
        bool modelOpened = false;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string format, outcome, detail;
            std::getline(fields, format, '\t');
            std::getline(fields, outcome, '\t');
            std::getline(fields, detail);
            if (outcome == "unopened") {
                ++unopened[detail];
                continue;
            }
            modelOpened = true;
            FormatFigures& figures = formats[format];
            if (outcome == "saved") {
                ++figures.saved;
                ++figures.lostNothing;
            } else if (outcome == "lossy") {
                ++figures.saved;
                ++figures.lossy;
                // Despite its name the list gathers every kind of problem. The text before the
                // first colon tells them apart when crashes are counted at the end.
                crashes.push_back("lossy save: " + done.model.string() + " as ." + format + ": " +
                                  detail);
            } else if (outcome == "unreadable") {
                ++figures.saved;
                ++figures.unreadable;
                crashes.push_back("unreadable save: " + done.model.string() + " as ." + format +
                                  ": " + detail);
            } else if (outcome == "changed") {
                ++figures.changed;
                crashes.push_back("changed target: " + done.model.string() + " as ." + format);
            } else {
                // "refused" is the one outcome left here. It is no problem in itself and is only
                // tallied by reason.
                ++figures.refusals[detail];
            }
        }
        if (modelOpened) {
            ++opened;
        }
        // A child exits with 0 only after RunModel has returned, so any other ending means the
        // model was not finished.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            crashes.push_back("crash: " + done.model.string() + " (" +
                              (WIFSIGNALED(status)
                                   ? "signal " + std::to_string(WTERMSIG(status))
                                   : "status " + std::to_string(WEXITSTATUS(status))) +
                              ")");
        }
    };
    // Each pass does one thing: start a child if a slot, a file and time remain, leave if nothing
    // is running, or block until a child ends.
    while (next < files.size() || !running.empty()) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (next < files.size() && static_cast<int>(running.size()) < jobs && elapsed < budget) {
            const fs::path model = files[next];
            // Numbered by position in the sorted list, so models of the same name from different
            // folders do not share targets.
            const fs::path modelWork = work / std::to_string(next);
            fs::create_directories(modelWork);
            const fs::path results = modelWork / "results.txt";
            const pid_t pid = fork();
            if (pid == 0) {
                alarm(kSecondsPerModel);
                std::ofstream out(results);
                RunModel(model, modelWork, out);
                // _exit runs no destructors and flushes no streams, so without this close the
                // buffered result lines would be lost.
                out.close();
                _exit(0);
            }
            running[pid] = Running{model, results};
            ++next;
            ++reached;
            continue;
        }
        // At least one job is allowed, so with files left and nothing running only the time budget
        // can have stopped the start above.
        if (running.empty()) {
            break;  // out of time
        }
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid > 0 && running.count(pid) != 0) {
            collect(pid, status);
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    int notOpened = 0;
    for (const auto& entry : unopened) {
        notOpened += entry.second;
    }
    std::printf("corpus: %zu of %zu files tried in %.0f s with %d jobs; %d opened, %d not\n",
                reached, files.size(), seconds, jobs, opened, notOpened);
    std::printf(
        "\n| Format | Saved | Lost nothing | Refused | Lossy successes | Changed targets |\n");
    std::printf("|---|---|---|---|---|---|\n");
    int lossy = 0;
    int changed = 0;
    for (const auto& entry : formats) {
        const FormatFigures& f = entry.second;
        int refused = 0;
        for (const auto& reason : f.refusals) {
            refused += reason.second;
        }
        // A file that cannot be reopened weighs as much as one with lost geometry: both were
        // reported as saved.
        lossy += f.lossy + f.unreadable;
        changed += f.changed;
        std::printf("| .%s | %d | %d | %d | %d | %d |\n", entry.first.c_str(), f.saved,
                    f.lostNothing, refused, f.lossy + f.unreadable, f.changed);
    }
    std::printf("\nRefusals by reason:\n");
    for (const auto& entry : formats) {
        for (const auto& reason : entry.second.refusals) {
            std::printf("  .%s %d: %s\n", entry.first.c_str(), reason.second, reason.first.c_str());
        }
    }
    std::printf("\nProblems:\n");
    for (const std::string& problem : crashes) {
        std::printf("  %s\n", problem.c_str());
    }
    int crashCount = 0;
    for (const std::string& problem : crashes) {
        crashCount += problem.rfind("crash:", 0) == 0 ? 1 : 0;
    }
    std::printf("corpus: %d crashes, %d lossy successes, %d changed targets%s\n", crashCount, lossy,
                changed, reached < files.size() ? " (time budget reached)" : "");
    // Refused saves, models that do not open and an exhausted time budget leave the status at 0.
    return crashCount == 0 && lossy == 0 && changed == 0 ? 0 : 1;
}
