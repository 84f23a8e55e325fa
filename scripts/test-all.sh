#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the four presets, then
# runs the host unit tests (64-bit and 32-bit), the end-to-end suite
# (pytest, tests/e2e) on the 64-bit build and on the 32-bit release exe
# under the host's Wine (8) and under today's (10, in the Debian 13 root),
# on bare screens and on the players' desktops (tests/e2e/settings.py), and
# the release check. Runs every step even when one fails, or when what it
# needs could not be installed or built; exits non-zero if any failed,
# naming each.
#
# Steps that do not wait on each other run side by side: the Debian 13 root
# is made while the host builds and its suites run. E2E_WORKERS (default:
# half the cores this process may use, tests/e2e/workers.py) is how many settings of the end-to-end
# suites run at once across the whole command; each suite, as it starts,
# takes its share of what the suites already running leave. E2E_WORKERS=1
# runs one step after another, each suite one setting at a time, with each
# step's output as it comes. Side by side, each step's output is kept in
# build/test-all/ and printed whole once it ends. Every step runs within
# its ceiling (tests/e2e/bounds.py, which holds them to CI's time).
set -uo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
logs=build/test-all
rm -rf "$logs"
mkdir -p "$logs"

workers=${E2E_WORKERS:-$(( $(nproc) / 2 > 1 ? $(nproc) / 2 : 1 ))}
if ! [[ "$workers" =~ ^[1-9][0-9]*$ ]]; then
  echo "test-all.sh: E2E_WORKERS=$workers: the number of settings to run at once, 1 or more" >&2
  exit 2
fi

# The steps, in the order they start: a name, the steps it waits for (by
# name, between bars), its ceiling (a step of bounds.py's TEST_ALL_STEPS),
# how many settings it runs if it is an end-to-end suite (it takes a share
# of the workers in proportion; 0 for any other step), and its command.
names=() needs=() ceilings=() suites=() commands=()
add() {
  names+=("$1") needs+=("$2") ceilings+=("$3") suites+=("$4") commands+=("$5")
}
# How many settings a Wine has (tests/e2e/settings.py): the weight of its
# suites' shares; 1 where Python is not there yet.
settings_on() {
  (cd tests/e2e && /usr/bin/python3 -c "import settings
print(sum($1 in setting.wines for setting in settings.SETTINGS))" 2>/dev/null) || echo 1
}
installs="install: the compilers, Wine, the runner, the release tools"
root="install: the Debian 13 root with Wine 10"
add "$installs" "" install 0 'bash scripts/install-deps.sh build wine wine32 release'
# Without the Debian 13 root, the Wine 10 suites fail, saying why; the
# others still run.
add "$root" "$installs" root 0 'bash scripts/install-deps.sh wine10'
# One after another, each on every core: win64, then win32 (the 32-bit
# suite drives the release exe with win64's tools), which the suites wait
# for, then the host's, which only the unit tests wait for.
after=$installs
for preset in win64 win32 native native32; do
  add "build: $preset" "$after" build 0 \
    "cmake --preset $preset >/dev/null && cmake --build --preset $preset"
  after="build: $preset"
done
add "unit tests (host, 64-bit)" "build: native" unit 0 'ctest --preset native'
add "unit tests (host, 32-bit)" "build: native32" unit 0 'ctest --preset native32'
# The Windows suites print what they saw (each road, the release figures)
# even when they pass.
wine8_settings=$(settings_on 8) wine10_settings=$(settings_on 10)
add "end to end, 64-bit build under Wine 8" "build: win64" end-to-end "$wine8_settings" \
  'ctest --preset win64 -R under_wine8 --verbose'
add "end to end, 32-bit release exe under Wine 8" "build: win64|build: win32" end-to-end \
  "$wine8_settings" 'ctest --preset win32 -R under_wine8 --verbose'
# Its cases side by side too, where the command runs so (each case's time-out
# is in bounds.py, which adds them up, one after another, against the step).
add "release check" "build: win32" release 0 \
  "ctest --preset win32 -E 'end_to_end|run_command' --verbose --parallel $([ "$workers" = 1 ] && echo 1 || echo 2)"
add "the run command" "build: win64|build: win32" run-command 0 \
  'ctest --preset win32 -R run_command --verbose'
add "end to end, 64-bit build under Wine 10" "build: win64|$root" end-to-end "$wine10_settings" \
  'ctest --preset win64 -R under_wine10 --verbose'
add "end to end, 32-bit release exe under Wine 10" "build: win64|build: win32|$root" end-to-end \
  "$wine10_settings" 'ctest --preset win32 -R under_wine10 --verbose'

declare -A state=() seconds_of=() pid_step=() shares=()
failed=()
free=$workers

# A step's ceiling; before the installs bring Python, the installs' own
# bounds hold it (bounds.py holds those to the step's ceiling).
ceiling_of() {
  /usr/bin/python3 tests/e2e/bounds.py step "$1" 2>/dev/null || echo 0
}

ready() {
  local need
  local IFS='|'
  for need in ${needs[$1]}; do
    case "${state[$need]:-}" in passed | failed) ;; *) return 1 ;; esac
  done
}

# The share of the workers the i-th step, a suite, takes as it starts: of
# what is free, its part by settings among the suites not yet started,
# itself included, rounded, at least 1.
share_now() {
  local i waiting=0
  for i in "${!names[@]}"; do
    [ -z "${state[${names[i]}]:-}" ] && waiting=$((waiting + suites[i]))
  done
  local share=$(((2 * free * suites[$1] + waiting) / (2 * waiting)))
  echo $((share < 1 ? 1 : share))
}

log_of() { echo "$logs/$(($1 + 1))-$(echo "${names[$1]}" | tr -c 'A-Za-z0-9\n' -).log"; }

run_step() {
  local i=$1 ceiling
  ceiling=$(ceiling_of "${ceilings[i]}")
  if [ "$ceiling" -gt 0 ]; then
    E2E_WORKERS=${shares[$i]:-1} timeout "$ceiling" bash -c "${commands[i]}"
  else
    E2E_WORKERS=${shares[$i]:-1} bash -c "${commands[i]}"
  fi
}

start() {
  local i=$1 name=${names[$1]} with=""
  if [ "${suites[i]}" != 0 ]; then
    shares[$i]=$([ "$workers" = 1 ] && echo 1 || share_now "$i")
    free=$((free - ${shares[$i]}))
    with=" with E2E_WORKERS=${shares[$i]}"
  fi
  state[$name]=running
  seconds_of[$name]=$(date +%s)
  if [ "$workers" = 1 ]; then
    echo "== $name"
    run_step "$i" 2>&1 | tee "$(log_of "$i")"
    finish "$i" "${PIPESTATUS[0]}"
    return
  fi
  echo "== $name: started$with"
  run_step "$i" >"$(log_of "$i")" 2>&1 </dev/null &
  pid_step[$!]=$i
}

finish() {
  local i=$1 status=$2 name=${names[$1]} verdict=passed
  seconds_of[$name]=$(($(date +%s) - seconds_of[$name]))
  [ "${suites[i]}" != 0 ] && free=$((free + ${shares[$i]}))
  if [ "$workers" != 1 ]; then
    echo "== $name"
    cat "$(log_of "$i")"
  fi
  [ "$status" = 124 ] && echo "time ran out: $name did not end in its $(ceiling_of "${ceilings[i]}") s"
  if [ "$status" != 0 ]; then
    verdict="FAILED (exit code $status)"
    failed+=("$name")
    state[$name]=failed
  else
    state[$name]=passed
  fi
  echo "== $name: $verdict in ${seconds_of[$name]} s"
}

running() { [ ${#pid_step[@]} -gt 0 ]; }

while :; do
  for i in "${!names[@]}"; do
    [ -n "${state[${names[i]}]:-}" ] && continue
    # One after another with E2E_WORKERS=1; side by side, a suite waits
    # for a worker to be free.
    { [ "$workers" = 1 ] && running; } && continue
    [ "${suites[i]}" != 0 ] && [ "$free" -lt 1 ] && continue
    ready "$i" && start "$i"
  done
  left=0
  for name in "${names[@]}"; do
    [ -z "${state[$name]:-}" ] && left=$((left + 1))
  done
  [ "$left" = 0 ] && ! running && break
  if ! running; then
    echo "test-all.sh: $left steps wait on steps that never start" >&2
    exit 2
  fi
  wait -n -p ended
  status=$?
  finish "${pid_step[$ended]}" "$status"
  unset "pid_step[$ended]"
done

echo "== every step:"
for name in "${names[@]}"; do
  printf "  %-58s %5s s  %s\n" "$name" "${seconds_of[$name]:-0}" "${state[$name]:-not run}"
done
echo "== all tests: $(($(date +%s) - started)) s"
echo "steps: $((${#names[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
if [ ${#failed[@]} -gt 0 ]; then
  printf 'failed: %s\n' "${failed[@]}"
  exit 1
fi
