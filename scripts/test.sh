#!/usr/bin/env bash
# Builds everything twice, normally and under AddressSanitizer with
# UndefinedBehaviorSanitizer, and runs every test in both builds.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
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
  echo "== $variant build ($build)"
  cmake -S "$root" -B "$build" -G Ninja "${flags[@]}" >/dev/null
  cmake --build "$build" -j "$jobs"
  echo "== $variant tests"
  ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300
done

echo "== generated reference and declarations"
bash "$root/scripts/check-generated.sh" "$root/build"
