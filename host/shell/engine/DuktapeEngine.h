#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "Brennic/AScriptEngine.h"
#include "engine/EngineHeap.h"
#include "engine/RunWatchdog.h"

namespace TavoShell {

// The application's script engine. Runs are nested when a script loads
// another one or presses a bound key; the time limit covers each outermost
// run as a whole: the script, showing its result, describing its error and
// the finalizers that releasing them runs. Destroying the engine gives the
// finalizers left one time limit of their own.
class DuktapeEngine final : public Brennic::AScriptEngine {
  public:
    DuktapeEngine();
    ~DuktapeEngine() override;

    std::string GetVersion() override;
    bool RunScript(std::wstring script, std::wstring sourceName) override;
    std::wstring GetLastErrorMessage() override;
    // The stack of the last uncaught error, when it was an Error with one.
    const std::wstring& GetLastErrorStack() const { return lastStack_; }

    // Runs `code` as the prompt does and sets `display` to the text of its
    // completion value (empty for undefined). False on error, as RunScript.
    bool Evaluate(const std::wstring& code, const std::wstring& sourceName, std::wstring& display);

    // Zero means no limit.
    void SetTimeLimit(std::chrono::duration<double> limit) { timeLimit_ = limit; }
    // With a time limit, a run still going `grace` after its deadline is
    // stuck in a native call: the process then ends with `exitStatus` and
    // the time-limit error on standard error.
    void EnableHardStop(std::chrono::duration<double> grace, int exitStatus);

    duk_context* Context() const { return heap_->Context(); }
    EngineHeap& Heap() { return *heap_; }

  private:
    enum class Mode { Program, Evaluation };
    bool Run(const std::wstring& code, const std::wstring& sourceName, Mode mode,
             std::wstring* display);
    void StartDeadline(const std::wstring& sourceName);
    void EndDeadline();
    void ShowResult(std::wstring& display);
    void DescribeFailure(const std::wstring& sourceName);
    std::wstring DescribeError(duk_idx_t index, const std::wstring& sourceName);
    std::wstring TimeLimitText() const;

    // Declared first, so that it still watches while the heap is destroyed.
    std::unique_ptr<RunWatchdog> watchdog_;
    std::unique_ptr<EngineHeap> heap_;
    std::chrono::duration<double> timeLimit_{0};
    int runDepth_ = 0;
    std::wstring lastError_;
    std::wstring lastStack_;
};

}  // namespace TavoShell
