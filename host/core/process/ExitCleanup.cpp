#include "ExitCleanup.h"

#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>

#include "FailureText.h"
#include "SignalSafeRemoval.h"

namespace TavoHost {

enum class EntryState : int { Free, Busy, Folder, Child };

// Entries are never freed, only reused, and each is filled in before it is
// marked as a folder or a child, so the handler can walk the list at any
// moment without a lock.
struct ExitCleanupEntry {
    std::atomic<EntryState> state{EntryState::Busy};
    ExitCleanupEntry* next = nullptr;
    pid_t registrant = 0;  // a forked child must not clean up its parent's part
    pid_t child = 0;
    std::size_t capacity = 0;
    std::unique_ptr<char[]> path;
};

namespace {

std::atomic<ExitCleanupEntry*> entries{nullptr};
std::atomic<bool> deferring{false};
volatile std::sig_atomic_t pendingSignal = 0;
pthread_t handlingThread;
struct sigaction previousInterrupt {};
struct sigaction previousTerminate {};

const struct sigaction& PreviousAction(int signal) {
    return signal == SIGINT ? previousInterrupt : previousTerminate;
}

extern "C" void OnEndingSignal(int signal) {
    const int savedErrno = errno;
    if (!pthread_equal(pthread_self(), handlingThread)) {
        // The thread that makes and saves is the one to break off.
        pthread_kill(handlingThread, signal);
    } else if (deferring.load()) {
        pendingSignal = signal;
    } else {
        RunExitCleanup();
        // Blocked until the handler returns; then it does what it would
        // have done at once.
        sigaction(signal, &PreviousAction(signal), nullptr);
        raise(signal);
    }
    errno = savedErrno;
}

void InstallOnce() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        handlingThread = pthread_self();
        struct sigaction action {};
        action.sa_handler = OnEndingSignal;
        sigemptyset(&action.sa_mask);
        sigaddset(&action.sa_mask, SIGINT);
        sigaddset(&action.sa_mask, SIGTERM);
        action.sa_flags = 0;  // no SA_RESTART: a blocking wait returns with EINTR
        for (int signal : {SIGINT, SIGTERM}) {
            struct sigaction& previous = signal == SIGINT ? previousInterrupt : previousTerminate;
            sigaction(signal, nullptr, &previous);
            if (previous.sa_handler != SIG_IGN) {
                sigaction(signal, &action, nullptr);
            }
        }
        std::atexit(RunExitCleanup);
    });
}

// Holds SIGINT and SIGTERM off in this thread while it lives.
class SignalsHeld {
  public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

// A free entry that holds `capacity` characters, marked busy.
ExitCleanupEntry* ClaimEntry(std::size_t capacity) {
    for (ExitCleanupEntry* entry = entries.load(); entry != nullptr; entry = entry->next) {
        EntryState expected = EntryState::Free;
        if (entry->capacity >= capacity &&
            entry->state.compare_exchange_strong(expected, EntryState::Busy)) {
            return entry;
        }
    }
    auto* entry = new (std::nothrow) ExitCleanupEntry;
    if (entry == nullptr) {
        return nullptr;
    }
    entry->path.reset(new (std::nothrow) char[capacity + 1]);
    if (!entry->path) {
        delete entry;
        return nullptr;
    }
    entry->capacity = capacity;
    entry->next = entries.load();
    while (!entries.compare_exchange_weak(entry->next, entry)) {
    }
    return entry;
}

}  // namespace

void InstallExitCleanup() {
    InstallOnce();
}

Expected<ExitCleanupEntry*> MakeFolderRemovedOnExit(std::string& pattern) {
    InstallOnce();
    std::error_code error;
    pattern = std::filesystem::absolute(pattern, error).string();
    if (error) {
        return SystemFailure(error.value());
    }
    const SignalsHeld held;
    ExitCleanupEntry* entry = ClaimEntry(pattern.size());
    if (entry == nullptr) {
        return SystemFailure(ENOMEM);
    }
    if (mkdtemp(pattern.data()) == nullptr) {
        const int cause = errno;
        entry->state.store(EntryState::Free);
        return SystemFailure(cause);
    }
    std::memcpy(entry->path.get(), pattern.c_str(), pattern.size() + 1);
    entry->registrant = getpid();
    entry->state.store(EntryState::Folder);
    return entry;
}

ExitCleanupEntry* KillOnExit(pid_t child) {
    InstallOnce();
    const SignalsHeld held;
    ExitCleanupEntry* entry = ClaimEntry(0);
    if (entry != nullptr) {
        entry->child = child;
        entry->registrant = getpid();
        entry->state.store(EntryState::Child);
    }
    return entry;
}

void Forget(ExitCleanupEntry* entry) {
    if (entry != nullptr) {
        entry->state.store(EntryState::Free);
    }
}

void RunExitCleanup() {
    const pid_t self = getpid();
    ExitCleanupEntry* const first = entries.load();
    for (ExitCleanupEntry* entry = first; entry != nullptr; entry = entry->next) {
        if (entry->state.load() == EntryState::Child && entry->registrant == self) {
            kill(entry->child, SIGKILL);
            // Once it is gone, it cannot add to a folder being removed.
            while (waitpid(entry->child, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    for (ExitCleanupEntry* entry = first; entry != nullptr; entry = entry->next) {
        if (entry->state.load() == EntryState::Folder && entry->registrant == self) {
            RemoveFolderTreeSignalSafe(entry->path.get());
        }
    }
}

bool BeginSignalDeferral() {
    InstallOnce();
    if (deferring.load()) {
        return false;
    }
    pendingSignal = 0;
    deferring.store(true);
    return true;
}

int EndSignalDeferral() {
    deferring.store(false);
    const int signal = pendingSignal;
    pendingSignal = 0;
    return signal;
}

int DeferredSignal() {
    return pendingSignal;
}

}  // namespace TavoHost
