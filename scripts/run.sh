#!/usr/bin/env bash
# Builds what the tour needs (the shell, the command module, the offscreen
# frame drawer and the example plug-in, none of the tests), then runs the
# tour script through the shell. The build's progress goes to standard
# error (see build-progress.sh); its output is kept in build/build.log and
# printed only when it fails. scripts/test.sh builds the rest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/build-progress.sh"
bash "$root/scripts/setup-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
build_quietly "$root/build/build.log" cmake --build "$root/build" -j "$(nproc)" \
  --target tavo-shell TavoAppScriptStrongCommands TavoOffscreenGL tavo_example_plugin
exec "$root/build/bin/tavo-shell" "$root/examples/tour.js" "$@"
