#include "engine/DuktapeEngine.h"

#include <sstream>
#include <string>

#include "ModuleText.h"
#include "TextEncoding.h"
#include "engine/EngineStrings.h"
#include "engine/ValueText.h"

namespace TavoShell {

using TavoHost::WidenBytes;

namespace {

std::string VersionText() {
    const long version = DUK_VERSION;
    return "Duktape " + std::to_string(version / 10000) + "." +
           std::to_string(version / 100 % 100) + "." + std::to_string(version % 100);
}

std::string SecondsText(double seconds) {
    std::ostringstream text;
    text << seconds;
    return text.str();
}

// What the prompt shows for a value: nothing for undefined, the rest as
// console.log shows it.
std::wstring DisplayText(duk_context* context, duk_idx_t index) {
    return duk_is_undefined(context, index) ? std::wstring() : ValueText(context, index);
}

// Runs `body` as a protected call on `nargs` values from the top of the
// stack, leaving `nrets` values. An engine error inside it, an allocation
// failure included, ends the call there instead of unwinding past the caller.
template <class Body>
bool Protected(duk_context* context, duk_idx_t nargs, duk_idx_t nrets, Body& body) {
    const auto call = [](duk_context* c, void* data) -> duk_ret_t {
        return (*static_cast<Body*>(data))(c);
    };
    return duk_safe_call(context, call, &body, nargs, nrets) == DUK_EXEC_SUCCESS;
}

// Reads a property of the object at `index` without running into errors.
bool GetOwnOrInherited(duk_context* context, duk_idx_t index, const char* key) {
    return duk_get_prop_string(context, index, key) != 0;
}

}  // namespace

DuktapeEngine::DuktapeEngine() : heap_(std::make_unique<EngineHeap>()) {}

DuktapeEngine::~DuktapeEngine() {
    // Destroying the heap runs the finalizers still pending, script code too.
    if (runDepth_ == 0) {
        StartDeadline(L"<finalizers at exit>");
    }
}

void DuktapeEngine::EnableHardStop(std::chrono::duration<double> grace, int exitStatus) {
    watchdog_ = std::make_unique<RunWatchdog>(grace, exitStatus);
}

std::string DuktapeEngine::GetVersion() {
    return VersionText();
}

bool DuktapeEngine::RunScript(std::wstring script, std::wstring sourceName) {
    return Run(script, sourceName, Mode::Program, nullptr);
}

std::wstring DuktapeEngine::GetLastErrorMessage() {
    return lastError_;
}

bool DuktapeEngine::Evaluate(const std::wstring& code, const std::wstring& sourceName,
                             std::wstring& display) {
    return Run(code, sourceName, Mode::Evaluation, &display);
}

std::wstring DuktapeEngine::TimeLimitText() const {
    return L"the script ran longer than the time limit of " +
           WidenBytes(SecondsText(timeLimit_.count())) + L" s";
}

void DuktapeEngine::StartDeadline(const std::wstring& sourceName) {
    if (timeLimit_.count() <= 0) {
        return;
    }
    const EngineHeap::Clock::time_point deadline =
        EngineHeap::Clock::now() +
        std::chrono::duration_cast<EngineHeap::Clock::duration>(timeLimit_);
    heap_->SetDeadline(deadline);
    if (watchdog_) {
        watchdog_->Arm(deadline, TavoCore::Utf16ToUtf8(sourceName + L": " + TimeLimitText() +
                                                       L" and was stopped inside a native call"));
    }
}

void DuktapeEngine::EndDeadline() {
    heap_->SetDeadline(std::nullopt);
    if (watchdog_) {
        watchdog_->Disarm();
    }
}

bool DuktapeEngine::Run(const std::wstring& code, const std::wstring& sourceName, Mode mode,
                        std::wstring* display) {
    duk_context* context = Context();
    // Everything up to the end of this run counts as part of it, so that no
    // code it leads to (a result's toJSON, an error's getters, a finalizer)
    // starts a run of its own without the deadline.
    const bool outermost = runDepth_ == 0;
    if (outermost) {
        StartDeadline(sourceName);
    }
    ++runDepth_;
    const duk_uint_t flags = mode == Mode::Evaluation ? DUK_COMPILE_EVAL : 0;
    // Pushing the texts allocates too, so it belongs inside the protected call.
    auto compileAndCall = [&](duk_context* c) -> duk_ret_t {
        PushWide(c, code);
        PushWide(c, sourceName);
        duk_compile(c, flags);
        duk_call(c, 0);
        return 1;
    };
    const bool succeeded = Protected(context, 0, 1, compileAndCall);
    const bool timedOutInScript = heap_->DeadlinePassed();
    if (succeeded && display != nullptr) {
        ShowResult(*display);
    }
    if (!succeeded) {
        DescribeFailure(sourceName);
    }
    duk_pop(context);
    const bool timedOut = heap_->DeadlinePassed();
    --runDepth_;
    if (outermost) {
        EndDeadline();
    }
    if (!timedOut) {
        return succeeded;
    }
    if (display != nullptr) {
        display->clear();
    }
    // A description made after the deadline may be the fallback text of a
    // conversion the interrupt cut short; it says nothing true of the error.
    if (succeeded || !timedOutInScript) {
        lastError_ = sourceName + L": " + TimeLimitText();
    } else {
        lastError_ += L" (" + TimeLimitText() + L")";
    }
    return false;
}

// What the prompt shows of the value on top of the stack; nothing when
// showing it fails.
void DuktapeEngine::ShowResult(std::wstring& display) {
    duk_context* context = Context();
    duk_dup_top(context);
    // A safe call runs in the caller's frame: its argument is the top value.
    auto show = [&](duk_context* c) -> duk_ret_t {
        display = DisplayText(c, duk_normalize_index(c, -1));
        return 0;
    };
    if (!Protected(context, 1, 0, show)) {
        display.clear();
    }
}

// Sets the last error to the description of the error on top of the stack.
void DuktapeEngine::DescribeFailure(const std::wstring& sourceName) {
    duk_context* context = Context();
    duk_dup_top(context);
    auto describe = [&](duk_context* c) -> duk_ret_t {
        lastError_ = DescribeError(duk_normalize_index(c, -1), sourceName);
        return 0;
    };
    if (!Protected(context, 1, 0, describe)) {
        lastError_ = sourceName + L": the script failed, and so did reading its error";
    }
}

std::wstring DuktapeEngine::DescribeError(duk_idx_t index, const std::wstring& sourceName) {
    duk_context* context = Context();
    const duk_idx_t value = duk_normalize_index(context, index);
    lastStack_.clear();
    if (!duk_is_error(context, value)) {
        return sourceName + L": uncaught exception: " + ToWide(context, value);
    }
    std::wstring where = sourceName;
    if (GetOwnOrInherited(context, value, "fileName") && duk_is_string(context, -1)) {
        where = ToWide(context, -1);
    }
    duk_pop(context);
    if (GetOwnOrInherited(context, value, "lineNumber") && duk_is_number(context, -1)) {
        where += L":" + WidenBytes(std::to_string(static_cast<long>(duk_get_number(context, -1))));
    }
    duk_pop(context);
    if (GetOwnOrInherited(context, value, "stack") && duk_is_string(context, -1)) {
        lastStack_ = ToWide(context, -1);
    }
    duk_pop(context);
    return where + L": " + ToWide(context, value);
}

}  // namespace TavoShell
