#!/usr/bin/env bash
# Builds the module and the shell, then runs the tour script through the shell.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" -j "$(nproc)" >/dev/null
exec "$root/build/bin/tavo-shell" "$root/examples/tour.js" "$@"
