#!/usr/bin/env bash
# Builds everything twice, normally and under AddressSanitizer with
# UndefinedBehaviorSanitizer, and runs every test in both builds. Prints a
# short summary per build; the full output only of what failed (a build's
# log, or each failed test's output). Logs stay in each build folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/build-progress.sh"
bash "$root/scripts/setup-deps.sh"

jobs="$(nproc)"
# CI sets TAVO_WERROR=ON; a build elsewhere only warns, so that a newer
# compiler's new warning does not stop it. CI also sets
# TAVO_PLAIN_BUILD_TYPE=Release, so that the optimised build type users ship
# is the one its tests run on; debug information stays on for valgrind's
# traces in the reliability run.
werror="${TAVO_WERROR:-OFF}"
plain_type="${TAVO_PLAIN_BUILD_TYPE:-RelWithDebInfo}"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

failed_builds=0
for variant in normal sanitize; do
  build="$root/build"
  flags=(-DTAVO_WERROR="$werror" -DCMAKE_BUILD_TYPE="$plain_type")
  if [[ $plain_type == Release ]]; then
    flags+=("-DCMAKE_C_FLAGS_RELEASE=-O3 -DNDEBUG -g" "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -DNDEBUG -g")
  fi
  if [[ $variant == sanitize ]]; then
    build="$root/build-sanitize"
    flags=(-DTAVO_WERROR="$werror" -DTAVO_SANITIZE=ON)
  fi
  started=$SECONDS
  cmake -S "$root" -B "$build" -G Ninja "${flags[@]}" >/dev/null
  build_quietly "$build/build.log" cmake --build "$build" -j "$jobs"
  built=$((SECONDS - started))
  log="$build/test.log"
  status=0
  ctest --test-dir "$build" -j "$jobs" --timeout 300 >"$log" 2>&1 || status=$?
  summary="$(grep -E "tests passed, [0-9]+ tests? failed out of" "$log" || true)"
  run="$(sed -nE 's/.* out of ([0-9]+).*/\1/p' <<<"$summary")"
  failures="$(sed -nE 's/.*, ([0-9]+) tests? failed.*/\1/p' <<<"$summary")"
  echo "== $variant build: built in ${built} s; ${run:-?} tests run, ${failures:-?} failed" \
       "in $((SECONDS - started - built)) s"
  if ((status != 0)); then
    failed_builds=$((failed_builds + 1))
    sed -n '/The following tests FAILED/,/Errors while running/p' "$log" | grep -v '^Errors'
    # The failed tests once more, now with everything they printed.
    ctest --test-dir "$build" --rerun-failed --output-on-failure --timeout 300 || true
  fi
done
((failed_builds == 0)) || exit 1

echo "== generated reference and declarations"
bash "$root/scripts/check-generated.sh" "$root/build"
