#include "app/InteractivePrompt.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

// The line editor's readline-compatible interface.
#include <editline/readline.h>

#include "ExitCleanup.h"
#include "InterruptDeferral.h"
#include "TextEncoding.h"
#include "app/Completion.h"
#include "app/GlobalNames.h"
#include "app/IncompleteInput.h"
#include "app/UncaughtError.h"
#include "bridge/WriteLine.h"

namespace TavoShell {
namespace {

constexpr const char kPrompt[] = "tavo> ";
constexpr const char kContinuationPrompt[] = "....> ";
constexpr int kHistoryLength = 1000;
// The line editor writes past its buffers for a candidate far longer than a
// line; no name worth completing comes near this.
constexpr std::size_t kLongestCandidate = 256;

// The line editor calls back through plain functions; this is the engine
// they complete with.
PromptEngine* activeEngine = nullptr;

char* NextCompletion(const char* word, int state) {
    static std::vector<std::string> candidates;
    static std::size_t next = 0;
    if (state == 0) {
        candidates =
            activeEngine != nullptr ? activeEngine->Complete(word) : std::vector<std::string>();
        next = 0;
    }
    if (next >= candidates.size()) {
        return nullptr;
    }
    // The editor takes the copy over and frees it.
    return strdup(candidates[next++].c_str());
}

char** CompleteWord(const char* word, int /*start*/, int /*end*/) {
    rl_attempted_completion_over = 1;  // no file name completion
    return rl_completion_matches(word, &NextCompletion);
}

void OnInterrupt(int /*signal*/) {
    EngineHeap::RequestInterrupt();
}

// Ctrl-C asks the engine to stop instead of ending the process, for as long
// as the prompt runs on the terminal, and a save or write under way gives
// up too. Without SA_RESTART the editor's read returns, so that a
// half-typed line can be dropped. The exit clean-up's handlers come first,
// so that none installed later takes SIGINT over.
class InterruptHandler {
  public:
    InterruptHandler() {
        TavoHost::InstallExitCleanup();
        struct sigaction action {};
        action.sa_handler = &OnInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previous_);
        TavoHost::SetUserInterruptQuery(&EngineHeap::InterruptRequested);
    }
    ~InterruptHandler() {
        TavoHost::SetUserInterruptQuery(nullptr);
        sigaction(SIGINT, &previous_, nullptr);
    }
    InterruptHandler(const InterruptHandler&) = delete;
    InterruptHandler& operator=(const InterruptHandler&) = delete;

  private:
    struct sigaction previous_ {};
};

// The next line of standard input, without its line feed; false at its end.
// Unlike std::getline, which takes a failed allocation for the stream's end,
// this lets the memory limit's error through: a line it cannot hold must
// never pass for the end of the input.
bool ReadLine(std::string& line) {
    line.clear();
    int c = std::getchar();
    if (c == EOF) {
        return false;
    }
    for (; c != EOF && c != '\n'; c = std::getchar()) {
        line.push_back(static_cast<char>(c));
    }
    return true;
}

bool IsBlank(const std::string& line) {
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

}  // namespace

std::string HistoryFilePath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::filesystem::path folder;
    if (state != nullptr && *state != '\0') {
        folder = state;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        folder = std::filesystem::path(home) / ".local" / "state";
    } else {
        return std::string();
    }
    return (folder / "tavo-shell" / "history").string();
}

InteractivePrompt::InteractivePrompt(DuktapeEngine& engine,
                                     const ZELCommandsNamespace::ZELStrongModule& module,
                                     std::vector<std::string> commandNames, bool showStack)
    : engine_(engine),
      module_(module),
      commandNames_(std::move(commandNames)),
      showStack_(showStack) {}

std::vector<std::string> InteractivePrompt::Complete(const std::string& word) {
    std::vector<std::string> names = commandNames_;
    for (std::string& name : GlobalNamesCompleting(engine_.Context(), word)) {
        names.push_back(std::move(name));
    }
    std::vector<std::string> candidates =
        CompletionCandidates(word, names, FindExtensionsText(module_, TavoCore::Utf8ToUtf16(word)));
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [](const std::string& candidate) {
                                        return candidate.size() > kLongestCandidate;
                                    }),
                     candidates.end());
    return candidates;
}

bool InteractivePrompt::Evaluate(const std::wstring& code) {
    EngineHeap::ClearInterrupt();
    std::wstring display;
    const bool succeeded = engine_.Evaluate(code, L"<prompt>", display);
    if (EngineHeap::InterruptRequested()) {
        EngineHeap::ClearInterrupt();
        WriteLine(stderr, L"Interrupted.");
        return false;
    }
    if (succeeded) {
        if (!display.empty()) {
            WriteLine(stdout, display);
        }
    } else {
        WriteLine(stderr, UncaughtErrorReport(engine_.GetLastErrorMessage(),
                                              engine_.GetLastErrorStack(), showStack_));
    }
    return succeeded;
}

bool InteractivePrompt::EndsInsideStatement(const std::wstring& code) {
    return TavoShell::EndsInsideStatement(engine_.Context(), code);
}

bool InteractivePrompt::Run() {
    if (isatty(STDIN_FILENO)) {
        RunTerminalPrompt(*this);
        return true;
    }
    return RunOnStream();
}

namespace {

// What the prompt on a terminal does with the lines typed, however they are
// read: sets up completion and the history, gathers the lines of an
// unfinished statement and evaluates a finished one.
class TerminalLines {
  public:
    explicit TerminalLines(PromptEngine& engine) : engine_(engine) {
        activeEngine = &engine;
        // A dot belongs to the word, so that "App.o" completes as a whole.
        static char wordBreaks[] = " \t\n\"'`@$><=;|&{}()[],+-*/%!?:";
        rl_basic_word_break_characters = wordBreaks;
        rl_attempted_completion_function = &CompleteWord;
        rl_completion_append_character = '\0';  // a name is followed by "(" or ".", not a blank
        stifle_history(kHistoryLength);
        if (!historyFile_.empty()) {
            std::error_code ignored;
            std::filesystem::create_directories(std::filesystem::path(historyFile_).parent_path(),
                                                ignored);
            read_history(historyFile_.c_str());
        }
    }
    ~TerminalLines() { activeEngine = nullptr; }
    TerminalLines(const TerminalLines&) = delete;
    TerminalLines& operator=(const TerminalLines&) = delete;

    const char* Prompt() const { return pending_.empty() ? kPrompt : kContinuationPrompt; }

    // Ctrl-C while typing: the line, and a statement begun, are dropped.
    void Drop() {
        std::fputc('\n', stdout);
        pending_.clear();
    }

    // A line as the editor gave it, which takes it over.
    void Take(char* raw) {
        const std::string line(raw);
        std::free(raw);
        if (pending_.empty() && IsBlank(line)) {
            return;
        }
        add_history(line.c_str());
        if (!historyFile_.empty()) {
            write_history(historyFile_.c_str());
        }
        pending_ += line + "\n";
        const std::wstring code = TavoCore::Utf8ToUtf16(pending_);
        if (engine_.EndsInsideStatement(code)) {
            return;
        }
        pending_.clear();
        engine_.Evaluate(code);
    }

  private:
    PromptEngine& engine_;
    const std::string historyFile_ = HistoryFilePath();
    std::string pending_;
};

// The prompt that the line editor calls back with its lines.
NonBlockingPrompt* activeNonBlocking = nullptr;

}  // namespace

void RunTerminalPrompt(PromptEngine& engine) {
    TerminalLines lines(engine);
    const InterruptHandler interrupts;
    for (;;) {
        EngineHeap::ClearInterrupt();
        char* raw = readline(lines.Prompt());
        if (EngineHeap::InterruptRequested()) {
            std::free(raw);
            lines.Drop();
            continue;
        }
        if (raw == nullptr) {
            break;  // Ctrl-D
        }
        lines.Take(raw);
    }
    std::fputc('\n', stdout);
}

struct NonBlockingPrompt::State {
    explicit State(PromptEngine& engine) : lines(engine) {}
    TerminalLines lines;
    InterruptHandler interrupts;
};

NonBlockingPrompt::NonBlockingPrompt(PromptEngine& engine)
    : state_(std::make_unique<State>(engine)) {
    activeNonBlocking = this;
    Install();
}

NonBlockingPrompt::~NonBlockingPrompt() {
    if (!ended_) {
        rl_callback_handler_remove();
        std::fputc('\n', stdout);
    }
    activeNonBlocking = nullptr;
}

void NonBlockingPrompt::Install() {
    rl_callback_handler_install(state_->lines.Prompt(), [](char* raw) {
        NonBlockingPrompt& prompt = *activeNonBlocking;
        rl_callback_handler_remove();
        if (raw == nullptr) {  // Ctrl-D
            prompt.ended_ = true;
            std::fputc('\n', stdout);
            return;
        }
        prompt.state_->lines.Take(raw);
        if (EngineHeap::InterruptRequested()) {
            EngineHeap::ClearInterrupt();
        }
        prompt.Install();
    });
}

void NonBlockingPrompt::ReadInput() {
    if (!ended_) {
        rl_callback_read_char();
    }
}

void NonBlockingPrompt::Interrupt() {
    if (ended_) {
        return;
    }
    rl_callback_handler_remove();
    state_->lines.Drop();
    Install();
}

bool InteractivePrompt::RunOnStream() {
    std::string pending;
    std::string line;
    while (ReadLine(line)) {
        if (pending.empty() && IsBlank(line)) {
            continue;
        }
        pending += line + "\n";
        const std::wstring code = TavoCore::Utf8ToUtf16(pending);
        if (EndsInsideStatement(code)) {
            continue;
        }
        pending.clear();
        if (!Evaluate(code)) {
            return false;
        }
    }
    // What is left stops inside a statement: its syntax error is the answer.
    return pending.empty() || Evaluate(TavoCore::Utf8ToUtf16(pending));
}

}  // namespace TavoShell
