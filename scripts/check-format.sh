#!/usr/bin/env bash
# Fails when a C or C++ source that git tracks differs from what clang-format
# makes of it with the project's .clang-format, and lists those files.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
if ! command -v clang-format >/dev/null 2>&1; then
  echo "format check: clang-format is not installed (bash scripts/setup-deps.sh installs it)" >&2
  exit 1
fi
mapfile -t sources < <(git ls-files '*.c' '*.cpp' '*.h')
differing=()
for source in "${sources[@]}"; do
  if ! clang-format --dry-run --Werror "$source" >/dev/null 2>&1; then
    differing+=("$source")
  fi
done
if ((${#differing[@]} > 0)); then
  echo "format check: ${#differing[@]} of ${#sources[@]} files differ from .clang-format:" >&2
  printf '  %s\n' "${differing[@]}" >&2
  echo "run: clang-format -i FILE..." >&2
  exit 1
fi
echo "format check: ${#sources[@]} files match .clang-format"
