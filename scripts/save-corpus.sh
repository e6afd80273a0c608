#!/usr/bin/env bash
# The save corpus run: every model file of Debian's assimp-testmodels opened,
# each that opens saved in every writable format over an existing file,
# reopened and compared with the document. Prints the table per format and
# lines "corpus: ..." with the figures; fails on a crash, a save reported as
# success that cannot be reopened or lost geometry, or a target changed by a
# failed save.
#
#   TAVO_CORPUS_BUILD=dir      build folder with bin/tavo_save_corpus (default build)
#   TAVO_CORPUS_MODELS=dir     model files (default /usr/share/assimp/models)
#   TAVO_CORPUS_JOBS=n         models at once (default: the cores, at most 8)
#   TAVO_CORPUS_SECONDS=n      time budget; models not started by then are
#                              reported as not reached (default 600)
#   TAVO_CORPUS_SHOW=1         print every refusal with its full text
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVO_CORPUS_BUILD:-$root/build}"
models="${TAVO_CORPUS_MODELS:-/usr/share/assimp/models}"
jobs="${TAVO_CORPUS_JOBS:-$(nproc)}"
((jobs > 8)) && jobs=8

[[ -d $models ]] || { echo "corpus: no model files in $models (Debian: assimp-testmodels)" >&2; exit 2; }
[[ -x $build/bin/tavo_save_corpus ]] || { echo "corpus: $build/bin/tavo_save_corpus is not built" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bin/tavo_save_corpus" "$models" "$work" "$jobs" "${TAVO_CORPUS_SECONDS:-600}"
