#include "ViewerConsole.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace TavoViewer {

// The prompt's questions, handed over to the engine's thread.
class ViewerConsole::Marshalled : public TavoShell::PromptEngine {
  public:
    explicit Marshalled(ViewerConsole& console) : console_(console) {}

    bool Evaluate(const std::wstring& code) override {
        bool succeeded = false;
        console_.RunOnEngineThread([&] { succeeded = console_.engine_.Evaluate(code); });
        return succeeded;
    }
    std::vector<std::string> Complete(const std::string& word) override {
        std::vector<std::string> candidates;
        console_.RunOnEngineThread([&] { candidates = console_.engine_.Complete(word); });
        return candidates;
    }
    bool EndsInsideStatement(const std::wstring& code) override {
        bool inside = false;
        console_.RunOnEngineThread([&] { inside = console_.engine_.EndsInsideStatement(code); });
        return inside;
    }

  private:
    ViewerConsole& console_;
};

ViewerConsole::ViewerConsole(TavoShell::PromptEngine& engine, std::function<void()> wake)
    : engine_(engine), wake_(std::move(wake)), marshalled_(std::make_unique<Marshalled>(*this)) {
    // Ctrl-C reaches the prompt's thread, which the line editor and the
    // engine's interruption answer, and never the engine's thread.
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_BLOCK, &interrupt, nullptr);
    thread_ = std::thread([this, interrupt] {
        pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);
        TavoShell::RunTerminalPrompt(*marshalled_);
    });
}

ViewerConsole::~ViewerConsole() {
    // The prompt may be waiting for a line that never comes; the process
    // ends without it.
    thread_.detach();
}

void ViewerConsole::Serve() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (request_ != nullptr) {
        (*request_)();
        request_ = nullptr;
        served_.notify_all();
    }
}

void ViewerConsole::RunOnEngineThread(const std::function<void()>& request) {
    std::unique_lock<std::mutex> lock(mutex_);
    request_ = &request;
    wake_();
    served_.wait(lock, [this] { return request_ == nullptr; });
}

namespace {

struct termios savedTerminal;

void RestoreTerminal() {
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
}

}  // namespace

void KeepTerminalSettings() {
    if (tcgetattr(STDIN_FILENO, &savedTerminal) == 0) {
        std::atexit(&RestoreTerminal);
    }
}

}  // namespace TavoViewer
