# Sourced by the scripts that build. build_quietly LOG COMMAND... runs a
# build with its whole output in LOG; on a terminal the build's progress
# shows on one status line of standard error, which is cleared at the end.
# A failed build prints its log and answers the build's status.
build_quietly() {
  local log="$1"
  shift
  local columns=80 show=0 line
  if [[ -t 2 ]]; then
    show=1
    columns="$(tput cols 2>/dev/null || echo 80)"
  fi
  : >"$log"
  set +e
  "$@" 2>&1 | while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    if ((show)) && [[ $line == \[*/*\]* ]]; then
      printf '\r\033[K%s' "${line:0:columns-1}" >&2
    fi
  done
  local status="${PIPESTATUS[0]}"
  set -e
  ((show)) && printf '\r\033[K' >&2
  if ((status != 0)); then
    cat "$log" >&2
    echo "the build failed (status $status); its output is above and in $log" >&2
  fi
  return "$status"
}
