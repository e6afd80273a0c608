# Sourced by the scripts that build. build_quietly LOG COMMAND... runs a
# build with its whole output in LOG. Its progress goes to standard error:
# on a terminal as one status line, cleared at the end; otherwise (a pipe, a
# CI log) as a line at every tenth of the build's steps, so that a long
# first build is seen to move. A build with nothing to do prints nothing.
# A failed build prints its log and answers the build's status.
build_quietly() {
  local log="$1"
  shift
  local columns=80 terminal=0 shown=0 line step total tenths
  if [[ -t 2 ]]; then
    terminal=1
    columns="$(tput cols 2>/dev/null || echo 80)"
  fi
  : >"$log"
  set +e
  "$@" 2>&1 | while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]] || continue
    if ((terminal)); then
      printf '\r\033[K%s' "${line:0:columns-1}" >&2
      continue
    fi
    step="${BASH_REMATCH[1]}" total="${BASH_REMATCH[2]}"
    tenths=$((total > 0 ? step * 10 / total : 0))
    if ((tenths > shown)); then
      shown=$tenths
      echo "build: $((tenths * 10)) % ($step of $total steps)" >&2
    fi
  done
  local status="${PIPESTATUS[0]}"
  set -e
  ((terminal)) && printf '\r\033[K' >&2
  if ((status != 0)); then
    cat "$log" >&2
    echo "the build failed (status $status); its output is above and in $log" >&2
  fi
  return "$status"
}
