#!/usr/bin/env bash
# The reliability run: every test in a plain and an ASan+UBSan build, the
# fault-injection and hostile-input suites in both, valgrind memcheck of the
# test programs and the tour, the save corpus run over real model files
# (scripts/save-corpus.sh), bounded fuzzing with the replay of kept crash
# inputs, and the readers' mutation fuzz through real shells
# (tests/fuzz/reader_mutation.py). Ends with a summary of figures; fails if
# any part failed.
#
#   TAVO_PLAIN_BUILD=dir     plain build folder (default build-rel); valgrind
#                            runs on it as well
#   TAVO_ASAN_BUILD=dir      sanitizer build folder (default build-rel-asan)
#   TAVO_FUZZ_BUILD=dir      fuzz build folder (default build-fuzz)
#   TAVO_FUZZ_SECONDS=n      seconds per fuzz target (default 60)
#   TAVO_READER_FUZZ_SECONDS=n
#                            seconds of the readers' mutation fuzz per build
#                            (default TAVO_FUZZ_SECONDS; 600 for the full run)
#   TAVO_RELIABILITY_SUITES_RUN=1  the builds' suites were just run by
#                            scripts/test.sh: take their results from each
#                            build's test.log instead of running them again
#   TAVO_PLAIN_FAULT_STRIDE=n, TAVO_ASAN_FAULT_STRIDE=n
#                            test every n-th engine allocation failure point in
#                            the fault suite's own run (defaults 1 and 10)
#
# In CI, reuse the folders that scripts/test.sh has built and keep the fuzzing
# short:
#   TAVO_PLAIN_BUILD=build TAVO_ASAN_BUILD=build-sanitize TAVO_FUZZ_SECONDS=20 \
#     bash scripts/reliability.sh
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
plain="${TAVO_PLAIN_BUILD:-$root/build-rel}"
asan="${TAVO_ASAN_BUILD:-$root/build-rel-asan}"
[[ $plain = /* ]] || plain="$root/$plain"
[[ $asan = /* ]] || asan="$root/$asan"
seconds="${TAVO_FUZZ_SECONDS:-60}"
jobs="$(nproc)"
((jobs > 8)) && jobs=8
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

failed=0
summary=()
note() { summary+=("$1"); }
fail() { summary+=("$1"); failed=1; }
started=$SECONDS

# Builds one folder and runs all its tests; notes how many ran and passed.
build_and_test() {
  local name=$1 build=$2
  shift 2
  echo "== $name build ($build)"
  if ! cmake -S "$root" -B "$build" -G Ninja "$@" >"$logs/$name-configure.log" 2>&1 ||
     ! cmake --build "$build" -j "$jobs" >"$logs/$name-build.log" 2>&1; then
    tail -40 "$logs/$name-configure.log" "$logs/$name-build.log" 2>/dev/null
    fail "tests ($name): the build failed"
    return
  fi
  echo "== $name tests"
  local status=0
  if [[ ${TAVO_RELIABILITY_SUITES_RUN:-0} == 1 && -f $build/test.log ]]; then
    # scripts/test.sh has just run this build's suite, under the same
    # sanitizer options, and stopped the run had it failed: its log stands.
    cp "$build/test.log" "$logs/$name-ctest.log"
    grep -qE 'tests passed, 0 tests failed out of [0-9]+' "$logs/$name-ctest.log" || status=1
  else
    ctest --test-dir "$build" -j "$jobs" --timeout 300 --output-on-failure \
      >"$logs/$name-ctest.log" 2>&1 || status=$?
  fi
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$logs/$name-ctest.log" | tail -1)
  local sanitizer_reports
  sanitizer_reports=$(grep -cE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' \
    "$logs/$name-ctest.log")
  if [[ $status -ne 0 ]]; then
    grep -E '^\s+[0-9]+ - .*\((Failed|Timeout|Subprocess|SEGFAULT|Exception)' "$logs/$name-ctest.log" | head -20
    fail "tests ($name): ${line:-no result} ; sanitizer reports: $sanitizer_reports : FAILED"
  else
    note "tests ($name): ${line:-no result} ; sanitizer reports: $sanitizer_reports"
  fi
}

# The fault and hostile suites again on their own, for their figures (the
# hostile suite with its heavy cases too); the engine's allocation failures
# at every STRIDE-th point (1: all of them).
suite_figures() {
  local name=$1 build=$2 stride=$3
  local program
  for program in tavo_fault_tests tavo_hostile_tests; do
    [[ -x $build/bin/$program ]] || { note "$program ($name): not built"; continue; }
    (cd "$build" && TAVO_ENGINE_FAULT_STRIDE="$stride" TAVO_HOSTILE_HEAVY=1 "bin/$program") >"$logs/$name-$program.log" 2>&1
    local status=$?
    local figures ran
    figures=$(grep -hE '^(fault injection points exercised|engine allocation failure points exercised|hostile cases tried):' \
      "$logs/$name-$program.log" | paste -sd ';' -)
    ran=$(grep -E '^\[==========\] [0-9]+ tests? from' "$logs/$name-$program.log" | tail -1 |
      sed 's/^\[==========\] //; s/ ran\..*//')
    if [[ $status -ne 0 ]]; then
      grep -E '^\[  FAILED  \] [^ ]+(, where|$| \()' "$logs/$name-$program.log" |
        sed 's/ ([0-9]* ms)$//' | sort -u | head -20
      fail "$program ($name): $ran ; $figures : FAILED"
    else
      note "$program ($name): $ran ; $figures"
    fi
  done
}

build_and_test plain "$plain" -DTAVO_SANITIZE=OFF
suite_figures plain "$plain" "${TAVO_PLAIN_FAULT_STRIDE:-1}"
build_and_test asan "$asan" -DTAVO_SANITIZE=ON
suite_figures asan "$asan" "${TAVO_ASAN_FAULT_STRIDE:-10}"

echo "== valgrind"
# Under valgrind each engine run takes long; a sample of the allocation
# failure points keeps the run short.
TAVO_VALGRIND_BUILD="$plain" TAVO_ENGINE_FAULT_STRIDE=25 TAVO_ENGINE_FAULT_SECONDS=120 \
  bash "$root/scripts/valgrind.sh" >"$logs/valgrind.log" 2>&1
valgrind_status=$?
while IFS= read -r line; do summary+=("$line"); done < <(grep '^valgrind: ' "$logs/valgrind.log")
if [[ $valgrind_status -ne 0 ]]; then
  tail -5 "$logs/valgrind.log"
  failed=1
fi

echo "== save corpus"
TAVO_CORPUS_BUILD="$plain" TAVO_CORPUS_JOBS="$jobs" bash "$root/scripts/save-corpus.sh" \
  >"$logs/corpus.log" 2>&1
corpus_status=$?
while IFS= read -r line; do summary+=("$line"); done < <(grep '^corpus: ' "$logs/corpus.log")
if [[ $corpus_status -ne 0 ]]; then
  sed -n '/^Problems:/,$p' "$logs/corpus.log" | head -30
  grep -q '^corpus: ' "$logs/corpus.log" || tail -5 "$logs/corpus.log"
  failed=1
fi

echo "== fuzz ($seconds s per target)"
bash "$root/scripts/fuzz.sh" "$seconds" >"$logs/fuzz.log" 2>&1
fuzz_status=$?
while IFS= read -r line; do summary+=("$line"); done < <(grep '^fuzz: ' "$logs/fuzz.log")
if [[ $fuzz_status -ne 0 ]]; then
  grep -v '^fuzz: ' "$logs/fuzz.log" | tail -30
  failed=1
fi

# Mutated corpus files opened through real shells, plain and sanitizer
# builds: no shell lost, every file a document or a clean error.
reader_seconds="${TAVO_READER_FUZZ_SECONDS:-$seconds}"
echo "== reader mutation fuzz ($reader_seconds s per build)"
for name in plain asan; do
  build=$plain
  [[ $name = asan ]] && build=$asan
  if [[ ! -x $build/bin/tavo-shell ]]; then
    fail "reader fuzz ($name): $build/bin/tavo-shell is not built"
    continue
  fi
  python3 "$root/tests/fuzz/reader_mutation.py" --shell "$build/bin/tavo-shell" \
    --seconds "$reader_seconds" --jobs "$jobs" --label "$name" --work "$logs/reader-fuzz-$name" \
    >"$logs/reader-fuzz-$name.log" 2>&1
  reader_status=$?
  while IFS= read -r line; do summary+=("$line"); done < <(grep -E '^reader fuzz \([a-z]+\): [0-9]' "$logs/reader-fuzz-$name.log")
  if [[ $reader_status -ne 0 ]]; then
    grep -v '^reader fuzz ([a-z]*): [0-9]' "$logs/reader-fuzz-$name.log" | tail -30
    # The inputs of a lost shell outlive the log folder.
    if [[ -d $logs/reader-fuzz-$name/lost ]]; then
      kept="$(mktemp -d /tmp/tavo-reader-fuzz-lost-XXXXXX)"
      cp -r "$logs/reader-fuzz-$name/lost/." "$kept/"
      echo "reader fuzz ($name): the inputs of the lost shells are in $kept"
    fi
    failed=1
  fi
done

echo
echo "== reliability summary ($((SECONDS - started)) s)"
for line in "${summary[@]}"; do
  echo "$line"
done
if ((failed)); then
  echo "reliability: FAILED"
  exit 1
fi
echo "reliability: all passed"
