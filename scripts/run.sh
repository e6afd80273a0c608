#!/usr/bin/env bash
# Builds the module and the shell, then runs the tour script through the shell.
# The build shows its progress on one status line; its output is kept in
# build/build.log and printed only when it fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/build-progress.sh"
bash "$root/scripts/setup-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
build_quietly "$root/build/build.log" cmake --build "$root/build" -j "$(nproc)"
exec "$root/build/bin/tavo-shell" "$root/examples/tour.js" "$@"
