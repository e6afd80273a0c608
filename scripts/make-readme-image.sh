#!/usr/bin/env bash
# Writes docs/images/tour-thumbnail.png, the picture the README shows: the
# thumbnail that the tour renders of the model it reopened.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" -j "$(nproc)" >/dev/null
mkdir -p "$root/docs/images"
"$root/build/bin/tavo-shell" -e "var thumbnailFolder = \"$root/docs/images\";" \
  "$root/examples/tour.js" >/dev/null
echo "wrote $root/docs/images/tour-thumbnail.png"
