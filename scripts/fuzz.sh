#!/usr/bin/env bash
# Builds the fuzz targets, replays every committed crash input, then fuzzes
# each target for a bounded time.
#
#   scripts/fuzz.sh [SECONDS]        seconds per target (default 60, or
#                                    TAVO_FUZZ_SECONDS)
#   TAVO_FUZZ_BUILD=dir              build folder (default build-fuzz)
#   TAVO_FUZZ_TARGETS="a b"          only these targets (names of corpus folders)
#
# Target NAME is the program fuzz_NAME; its seeds are tests/fuzz/corpus/NAME/
# and its kept crash inputs tests/fuzz/crashes/NAME/. The fuzzer works on a
# copy of the seeds in <build>/fuzz-run/, so nothing is written into the
# checkout. A new crash input lands in <build>/fuzz-run/NAME/artifacts/; once
# the fault is mended, keep it in tests/fuzz/crashes/NAME/ as a regression case.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-${TAVO_FUZZ_SECONDS:-60}}"
build="${TAVO_FUZZ_BUILD:-$root/build-fuzz}"
mkdir -p "$build"
build="$(cd "$build" && pwd)"
jobs="$(nproc)"
((jobs > 8)) && jobs=8

command -v clang++ >/dev/null || { echo "clang is not installed (Debian: clang-14)" >&2; exit 2; }

if [[ -n ${TAVO_FUZZ_TARGETS:-} ]]; then
  read -r -a targets <<<"$TAVO_FUZZ_TARGETS"
else
  targets=()
  for corpus in "$root"/tests/fuzz/corpus/*/; do
    targets+=("$(basename "$corpus")")
  done
fi

echo "== fuzz build ($build)"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DTAVO_FUZZ=ON -DTAVO_SANITIZE=OFF \
  -DTAVO_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
programs=()
for target in "${targets[@]}"; do
  programs+=("fuzz_$target")
done
cmake --build "$build" -j "$jobs" --target "${programs[@]}"

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

run="$build/fuzz-run"
failed=0
summary=()
for target in "${targets[@]}"; do
  program="$build/bin/fuzz_$target"
  work="$run/$target"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/artifacts"
  cp "$root/tests/fuzz/corpus/$target/"* "$work/corpus/"

  replayed=0
  verdict=ok
  for crash in "$root/tests/fuzz/crashes/$target/"*; do
    [[ -f $crash ]] || continue
    replayed=$((replayed + 1))
    if ! "$program" -runs=1 "$crash" >"$work/replay.log" 2>&1; then
      echo "fuzz: $target: the kept crash input $crash fails again:" >&2
      tail -30 "$work/replay.log" >&2
      verdict="FAILED (kept crash input)"
      failed=1
    fi
  done

  echo "== fuzz $target for $seconds s"
  status=0
  "$program" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=4096 \
    -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
    "$work/corpus" >"$work/fuzz.log" 2>&1 || status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log" | tail -1)
  inputs=$(find "$work/corpus" -type f | wc -l)
  if [[ $status -ne 0 ]]; then
    echo "fuzz: $target found a fault (status $status); its input is in $work/artifacts/:" >&2
    grep -E 'ERROR|SUMMARY|broken|#0 |#1 |#2 |#3 ' "$work/fuzz.log" | head -30 >&2 || true
    verdict="FAILED (new fault)"
    failed=1
  fi
  summary+=("fuzz: $target: ${executions:-0} executions in $seconds s, corpus $inputs inputs, $replayed kept crash inputs replayed: $verdict")
done

for line in "${summary[@]}"; do
  echo "$line"
done
exit "$failed"
