# A long step run quietly for a person, sourced by the scripts that build
# or make something: its output goes to a log, a line says every 30 s that
# it is still going, and when it fails what it said is shown (a build's
# failing command with its own lines, the compiler's or the road table's
# refusal with its line; else its last lines) before the caller's one-line
# refusal.
#   quietly <what> <log> <command>...   exit status: the command's

quietly_every_seconds=30
quietly_last_lines=60

quietly() {
  local what=$1 log=$2 pid status=0 started=$SECONDS next
  shift 2
  mkdir -p "$(dirname "$log")"
  "$@" >"$log" 2>&1 </dev/null &
  pid=$!
  # Ended itself (a timeout around it), it ends the step too.
  trap 'kill "$pid" 2>/dev/null; exit 143' TERM INT HUP
  next=$((SECONDS + quietly_every_seconds))
  while kill -0 "$pid" 2>/dev/null; do
    sleep 1
    if [ "$SECONDS" -ge "$next" ] && kill -0 "$pid" 2>/dev/null; then
      echo "  still $what ($((SECONDS - started)) s; its log: $log)"
      next=$((SECONDS + quietly_every_seconds))
    fi
  done
  wait "$pid" || status=$?
  trap - TERM INT HUP
  if [ "$status" != 0 ]; then
    # ninja marks the command that failed: its own lines come from there,
    # whatever the other commands still running printed after them.
    local failed
    failed=$(grep -n -m 1 '^FAILED: ' "$log" | cut -d: -f1)
    if [ -n "$failed" ]; then
      echo "--- $what: the command that failed, and what it said (the whole log: $log) ---" >&2
      tail -n +"$failed" "$log" | head -n "$quietly_last_lines" >&2
    else
      echo "--- the last lines of $what (the whole log: $log) ---" >&2
      tail -n "$quietly_last_lines" "$log" >&2
    fi
    echo "---" >&2
  fi
  return "$status"
}
