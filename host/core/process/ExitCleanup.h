#pragma once

#include <sys/types.h>

#include <string>

#include "Expected.h"

namespace TavoHost {

// What the process made and must not leave behind when it ends: folders,
// removed with their contents, and child processes, killed first so that
// they write nothing more. It acts on a normal exit, on SIGINT and SIGTERM
// (after which the signal takes its course: the process ends with the
// signal's status), and wherever RunExitCleanup is called before _exit.
//
// The first registration installs the handlers; its thread receives the
// signals from then on (the others pass them on to it), so it must live
// as long as the process does, as the main thread does. A signal the
// process ignored at that point stays ignored.
struct ExitCleanupEntry;

// Installs the handlers now, as the first registration would: a handler
// of SIGINT or SIGTERM that the caller installs afterwards stays in charge.
void InstallExitCleanup();

// Makes a new folder from the mkdtemp() `pattern`, which is made absolute and
// filled in, and registers it. SIGINT and SIGTERM are held off in between,
// so that no signal finds the folder made but unknown. Fails with the
// system's reason when it cannot be made or registered (nothing is left
// then).
Expected<ExitCleanupEntry*> MakeFolderRemovedOnExit(std::string& pattern);
// nullptr when there is no memory for the registration.
ExitCleanupEntry* KillOnExit(pid_t child);
// Drops a registration (nullptr is fine). Its storage is kept for the next
// one, so that the handler never meets freed memory.
void Forget(ExitCleanupEntry* entry);

// Kills the registered children and removes the registered folders of this
// process. Only async-signal-safe calls: a handler or a thread that ends
// the process with _exit while another thread is stuck may call it.
void RunExitCleanup();

// While a deferral is on, SIGINT and SIGTERM are only noted (and break off a
// blocking system call) so that the work under way can stop and clean up
// itself. Deferrals do not nest: Begin answers false when one is on already.
bool BeginSignalDeferral();
// Ends the deferral and answers the signal that came meanwhile (0: none).
int EndSignalDeferral();
int DeferredSignal();

}  // namespace TavoHost
