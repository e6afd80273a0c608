#include "app/InteractivePrompt.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>

// The line editor's readline-compatible interface.
#include <editline/readline.h>

#include "TextEncoding.h"
#include "app/Completion.h"
#include "bridge/WriteLine.h"

namespace TavoShell {
namespace {

constexpr const char kPrompt[] = "tavo> ";

// The line editor calls back through plain functions; this is the prompt
// they complete for.
const InteractivePrompt* activePrompt = nullptr;

char* NextCompletion(const char* word, int state) {
    static std::vector<std::string> candidates;
    static std::size_t next = 0;
    if (state == 0) {
        candidates =
            activePrompt != nullptr ? activePrompt->Complete(word) : std::vector<std::string>();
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

}  // namespace

InteractivePrompt::InteractivePrompt(DuktapeEngine& engine,
                                     const ZELCommandsNamespace::ZELStrongModule& module,
                                     std::vector<std::string> commandNames)
    : engine_(engine), module_(module), commandNames_(std::move(commandNames)) {}

std::vector<std::string> InteractivePrompt::Complete(const std::string& word) const {
    return CompletionCandidates(word, commandNames_,
                                FindExtensionsText(module_, TavoCore::Utf8ToUtf16(word)));
}

void InteractivePrompt::EvaluateLine(const std::string& line) {
    std::wstring display;
    if (engine_.Evaluate(TavoCore::Utf8ToUtf16(line), L"<prompt>", display)) {
        if (!display.empty()) {
            WriteLine(stdout, display);
        }
    } else {
        WriteLine(stderr, engine_.GetLastErrorMessage());
    }
}

void InteractivePrompt::Run() {
    if (isatty(STDIN_FILENO)) {
        RunOnTerminal();
    } else {
        RunOnStream();
    }
}

void InteractivePrompt::RunOnTerminal() {
    activePrompt = this;
    // A dot belongs to the word, so that "App.o" completes as a whole.
    static char wordBreaks[] = " \t\n\"'`@$><=;|&{}()[],+-*/%!?:";
    rl_basic_word_break_characters = wordBreaks;
    rl_attempted_completion_function = &CompleteWord;
    while (char* raw = readline(kPrompt)) {
        const std::string line(raw);
        std::free(raw);
        if (line.find_first_not_of(" \t") == std::string::npos) {
            continue;
        }
        add_history(line.c_str());
        EvaluateLine(line);
    }
    std::fputc('\n', stdout);
    activePrompt = nullptr;
}

void InteractivePrompt::RunOnStream() {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            EvaluateLine(line);
        }
    }
}

}  // namespace TavoShell
