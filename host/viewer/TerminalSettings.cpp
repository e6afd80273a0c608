/*
 * Saves standard input's terminal settings and restores them at exit; when they cannot be read, no
 * restoring handler is registered.
 */
#include "TerminalSettings.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>

namespace TavoViewer {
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
