#!/usr/bin/env bash
# Runs every test program of the project and the tour script under valgrind
# memcheck. Any memory error, or any block definitely or indirectly lost, fails
# the run; blocks still reachable at exit are allowed (system libraries keep
# some on purpose).
#
#   scripts/valgrind.sh              build in build-valgrind, then check
#   TAVO_VALGRIND_BUILD=dir          use another build folder
#   TAVO_VALGRIND_PROGRAMS="a b"     check only these test programs
#
# Each program's full report is kept in <build>/valgrind/<program>.log; a
# summary line per program is printed at the end.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TAVO_VALGRIND_BUILD:-$root/build-valgrind}"
mkdir -p "$build"
build="$(cd "$build" && pwd)"
jobs="$(nproc)"
((jobs > 8)) && jobs=8

command -v valgrind >/dev/null || { echo "valgrind is not installed (Debian: valgrind)" >&2; exit 2; }

echo "== valgrind build ($build)"
# A folder configured before keeps its build type (CI hands over its Release
# build with debug information); a new one gets optimised code with debug
# information, for readable traces.
type=()
[[ -f $build/CMakeCache.txt ]] || type=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
cmake -S "$root" -B "$build" -G Ninja -DTAVO_SANITIZE=OFF "${type[@]}" >/dev/null
cmake --build "$build" -j "$jobs"

logs="$build/valgrind"
rm -rf "$logs"
mkdir -p "$logs"

memcheck=(valgrind --tool=memcheck --leak-check=full --errors-for-leak-kinds=definite,indirect
          --error-exitcode=99 --num-callers=40 --suppressions="$root/tests/valgrind.supp"
          --gen-suppressions=all)

if [[ -n ${TAVO_VALGRIND_PROGRAMS:-} ]]; then
  read -r -a programs <<<"$TAVO_VALGRIND_PROGRAMS"
else
  programs=()
  for program in "$build"/bin/tavo_*_tests; do
    [[ -x $program ]] && programs+=("$(basename "$program")")
  done
fi

failed=0
summary=()

# The figures of one report: errors, and bytes definitely and indirectly lost.
# Memory errors end a program with status 99, so that they are told apart from
# a test program that failed on its own.
summarise() {
  local name=$1 log=$2 status=$3
  local errors definite indirect
  errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9,]*\) errors.*/\1/p' "$log" | tail -1)
  definite=$(sed -n 's/.*definitely lost: \([0-9,]*\) bytes.*/\1/p' "$log" | tail -1)
  indirect=$(sed -n 's/.*indirectly lost: \([0-9,]*\) bytes.*/\1/p' "$log" | tail -1)
  local verdict=ok
  if [[ $status -eq 99 ]]; then
    verdict="FAILED (memory errors)"
    failed=1
  elif [[ $status -ne 0 ]]; then
    verdict="FAILED (the program itself failed, status $status)"
    failed=1
  fi
  summary+=("valgrind: $name: ${errors:-?} errors, definitely lost ${definite:-0} bytes, indirectly lost ${indirect:-0} bytes: $verdict")
}

# The test programs run one after another but several at a time.
pids=()
names=()
for program in "${programs[@]}"; do
  echo "== memcheck $program"
  ( cd "$build" && "${memcheck[@]}" --log-file="$logs/$program.log" "bin/$program" \
      >"$logs/$program.out" 2>&1 ) &
  pids+=($!)
  names+=("$program")
  if ((${#pids[@]} >= jobs)); then
    status=0; wait "${pids[0]}" || status=$?
    summarise "${names[0]}" "$logs/${names[0]}.log" "$status"
    pids=("${pids[@]:1}"); names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  status=0; wait "${pids[$i]}" || status=$?
  summarise "${names[$i]}" "$logs/${names[$i]}.log" "$status"
done

# The tour runs in a scratch folder: whatever it writes stays out of the checkout.
if [[ -x $build/bin/tavo-shell && -f $root/examples/tour.js && -z ${TAVO_VALGRIND_PROGRAMS:-} ]]; then
  echo "== memcheck tavo-shell examples/tour.js"
  scratch="$(mktemp -d)"
  status=0
  ( cd "$scratch" && "${memcheck[@]}" --log-file="$logs/tour.log" "$build/bin/tavo-shell" \
      "$root/examples/tour.js" </dev/null >"$logs/tour.out" 2>&1 ) || status=$?
  if [[ $status -eq 0 ]] && ! grep -q 'Tour finished\.' "$logs/tour.out"; then
    status=3  # it ended early without an error status
  fi
  summarise tour "$logs/tour.log" "$status"
  rm -rf "$scratch"
fi

for line in "${summary[@]}"; do
  echo "$line"
done
if ((failed)); then
  echo "valgrind: reports are in $logs" >&2
  exit 1
fi
