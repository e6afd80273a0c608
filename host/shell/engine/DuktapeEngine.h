#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "Brennic/AScriptEngine.h"
#include "engine/EngineHeap.h"

namespace TavoShell {

// The application's script engine. Runs are nested when a script loads
// another one or presses a bound key; the time limit covers each outermost
// run as a whole.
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

    duk_context* Context() const { return heap_->Context(); }
    EngineHeap& Heap() { return *heap_; }

  private:
    enum class Mode { Program, Evaluation };
    bool Run(const std::wstring& code, const std::wstring& sourceName, Mode mode,
             std::wstring* display);
    std::wstring DescribeError(duk_idx_t index, const std::wstring& sourceName);

    std::unique_ptr<EngineHeap> heap_;
    std::chrono::duration<double> timeLimit_{0};
    int runDepth_ = 0;
    std::wstring lastError_;
    std::wstring lastStack_;
};

}  // namespace TavoShell
