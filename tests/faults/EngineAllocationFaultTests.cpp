#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ModuleExports.h"
#include "RecordingCore.h"
#include "ScriptSession.h"

namespace {

using TavoReliability::ScriptSession;

// Every function of the module's namespace called once with arguments of the
// common kinds; what each one answers or raises is caught, so that the run
// reaches every command whatever the earlier ones did.
const wchar_t kEveryCommandOnce[] =
    L"var outcomes = [];\n"
    L"for (var name in App) {\n"
    L"  if (typeof App[name] !== 'function') continue;\n"
    L"  try { outcomes.push(App[name]('Ctrl-Z', ['App', 'x'], 'App.undo()')); }\n"
    L"  catch (e) { outcomes.push(String(e)); }\n"
    L"}\n"
    L"outcomes.length;\n";

// The allocations of one run to fail: none, or the one with this 0-based
// index, counted from the start of the start-up script.
struct RunReport {
    std::size_t allocations = 0;
    bool startupOk = false;
    bool callsOk = false;
    bool errorsHaveText = true;
};

// A single failed allocation the engine mostly rides out (it collects garbage
// and tries again); running out of memory for good, from one allocation on,
// is what its error paths must survive too.
enum class Failing { OnlyThatOne, FromThatOneOn };

void PrintTo(Failing failing, std::ostream* out) {
    *out << (failing == Failing::OnlyThatOne ? "only that one" : "from that one on");
}

RunReport RunOnce(const ZELCommandsNamespace::ZELStrongModule& module, long failAt,
                  Failing failing) {
    RunReport report;
    TavoTest::RecordingCore core;
    ScriptSession session(module);
    session.Engine().SetTimeLimit(std::chrono::seconds(20));
    std::size_t count = 0;
    session.Engine().Heap().SetAllocationFailureInjector([&count, failAt, failing](std::size_t) {
        const long index = static_cast<long>(count++);
        return failing == Failing::OnlyThatOne ? index == failAt : failAt >= 0 && index >= failAt;
    });
    report.startupOk = session.RunStartupScript();
    if (!report.startupOk) {
        report.errorsHaveText = report.errorsHaveText && !session.LastError().empty();
    }
    report.callsOk = session.Run(kEveryCommandOnce);
    // A fresh run once memory is back must work again.
    session.Engine().Heap().SetAllocationFailureInjector(nullptr);
    if (!report.callsOk) {
        report.errorsHaveText = report.errorsHaveText && !session.LastError().empty();
    }
    report.allocations = count;
    if (!session.Run(L"[1, 2, 3].join('-') === '1-2-3' || (function () { throw 1; })();")) {
        report.errorsHaveText = false;
    }
    return report;
}

long EnvironmentNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    const long value = text != nullptr ? std::atol(text) : 0;
    return value > 0 ? value : fallback;
}

// Exit statuses of a child that name what went wrong; any other status but 0
// (a sanitizer's report, for one) is a failure too.
constexpr int kEmptyErrorText = 11;
constexpr int kExceptionEscaped = 12;
constexpr int kValgrindErrors = 99;  // scripts/valgrind.sh sets it
constexpr int kLeaksFound = 23;

// How a run with failing allocations ended, seen from outside the process
// that ran it: a crash or a hang inside must not take the test program down.
// Empty when it ended well: every failure a script error with a text.
std::string RunInChild(const ZELCommandsNamespace::ZELStrongModule& module, long failAt,
                       Failing failing) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        int status = 0;
        try {
            status = RunOnce(module, failAt, failing).errorsHaveText ? 0 : kEmptyErrorText;
        } catch (...) {
            status = kExceptionEscaped;
        }
        // exit, not _exit: the leak check runs at exit.
        std::exit(status);
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::seconds(EnvironmentNumber("TAVO_ENGINE_FAULT_SECONDS", 60));
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return "still running after the time limit (hung)";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFSIGNALED(status)) {
        return "killed by signal " + std::to_string(WTERMSIG(status));
    }
    switch (WEXITSTATUS(status)) {
        case kEmptyErrorText:
            return "a failed run reported no error text, or the engine stayed broken";
        case kExceptionEscaped:
            return "an exception left the engine";
        case kValgrindErrors:
            return "memory errors (see the valgrind report)";
        case kLeaksFound:
            return "memory leaked";
        case 0:
            return "";
        default:
            return "exit status " + std::to_string(WEXITSTATUS(status)) +
                   " (a sanitizer report, or the engine ended the process)";
    }
}

// Under valgrind every run costs a second or so; a stride samples the points.
long Stride() {
    return EnvironmentNumber("TAVO_ENGINE_FAULT_STRIDE", 1);
}

// A fault that shows at one point mostly shows at the next ones too; a few
// cases say all there is to say, and each may take the whole time limit.
constexpr std::size_t kFailuresToReport = 3;

class EngineAllocationFaults : public ::testing::TestWithParam<Failing> {};

TEST_P(EngineAllocationFaults, EveryFailedAllocationEndsAsAScriptErrorOrACleanExit) {
    const std::shared_ptr<ZELCommandsNamespace::ZELStrongModule> module =
        CreateAndInitAppScriptStrongCommands();
    const RunReport clean = RunOnce(*module, -1, GetParam());
    // Without a fault the start-up script runs through once the module
    // registers every command it calls; the calls themselves always run.
    EXPECT_TRUE(clean.callsOk);
    ASSERT_GT(clean.allocations, 0u);

    std::vector<std::string> failures;
    std::size_t exercised = 0;
    for (long n = 0; n < static_cast<long>(clean.allocations); n += Stride()) {
        const std::string outcome = RunInChild(*module, n, GetParam());
        ++exercised;
        if (!outcome.empty()) {
            failures.push_back("allocation " + std::to_string(n) + ": " + outcome);
            if (failures.size() == kFailuresToReport) {
                break;
            }
        }
    }
    std::cout << "engine allocation failure points exercised: " << exercised << " of "
              << clean.allocations << std::endl;
    for (const std::string& failure : failures) {
        ADD_FAILURE() << failure;
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, EngineAllocationFaults,
                         ::testing::Values(Failing::OnlyThatOne, Failing::FromThatOneOn),
                         [](const ::testing::TestParamInfo<Failing>& info) {
                             return info.param == Failing::OnlyThatOne ? "OnlyThatOne"
                                                                       : "FromThatOneOn";
                         });

}  // namespace
