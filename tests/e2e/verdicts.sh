# Sourced: the one place a road's verdict is said. Each road asked for on a
# screen gets exactly one line, once everything that road checks is done:
#   PASS <road>
#   FAIL <road>: <the first fault>
#   NOT ON THIS BUILD <road>: <why>
# Each line is kept in the screen's verdict file too, so that a road that
# never got one (its screen did not come up, or its time ran out) gets its
# own, and so that the suite counts them. Needs verdict_file.

# Says the road's verdict.
#   verdict <road> pass|fail|not-on-this-build [<fault or why>]
verdict() {
  local line
  case "$2" in
    pass) line="PASS $1" ;;
    fail) line="FAIL $1: $3" ;;
    not-on-this-build) line="NOT ON THIS BUILD $1: $3" ;;
  esac
  echo "$line"
  echo "$line" >>"$verdict_file"
}

# Gives each road that has no verdict yet "FAIL <road>: not run: <why>".
#   verdict_not_run <why> <road>...
verdict_not_run() {
  local why=$1 road
  shift
  for road in "$@"; do
    grep -qE "^(PASS|FAIL|NOT ON THIS BUILD) $road(:|$)" "$verdict_file" 2>/dev/null ||
      verdict "$road" fail "not run: $why"
  done
}

# The counts of the verdicts in the given files: "<n> passed, <n> failed,
# <n> not on this build".
verdict_counts() {
  cat "$@" 2>/dev/null | awk '
    /^PASS / { passed++ } /^FAIL / { failed++ } /^NOT ON THIS BUILD / { skipped++ }
    END { printf "%d passed, %d failed, %d not on this build\n", passed, failed, skipped }'
}
