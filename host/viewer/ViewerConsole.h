#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/InteractivePrompt.h"

namespace TavoViewer {

// tavo-shell's prompt in the terminal that started the viewer. The prompt
// reads lines on a thread of its own, so that the window goes on answering
// while a person types; what it asks of the script engine (an evaluation, a
// completion) runs on the engine's thread, the viewer's loop, when that loop
// calls Serve. Ctrl-D ends the prompt; the window stays.
class ViewerConsole {
  public:
    // `engine` answers the prompt's questions on the engine's thread; `wake`
    // makes the viewer's loop call Serve soon, from any thread.
    ViewerConsole(TavoShell::PromptEngine& engine, std::function<void()> wake);
    ~ViewerConsole();
    ViewerConsole(const ViewerConsole&) = delete;
    ViewerConsole& operator=(const ViewerConsole&) = delete;

    // Runs what the prompt waits for, if anything; on the engine's thread.
    void Serve();

  private:
    class Marshalled;
    // Runs `request` on the engine's thread and waits until it has run.
    void RunOnEngineThread(const std::function<void()>& request);

    TavoShell::PromptEngine& engine_;
    std::function<void()> wake_;
    std::mutex mutex_;
    std::condition_variable served_;
    const std::function<void()>* request_ = nullptr;
    std::unique_ptr<Marshalled> marshalled_;
    std::thread thread_;
};

// Keeps the terminal's settings as they are now and puts them back when the
// process ends, however the prompt's line editor left them.
void KeepTerminalSettings();

}  // namespace TavoViewer
