#!/usr/bin/env bash
#   bash scripts/e2e.sh [--wine 8|10]... [--bits 32|64]... [--setting NAME]... [--road CASE]...
#                       [--repeat N] [--junitxml FILE] [pytest's own arguments]
#   bash scripts/e2e.sh --help        this, before anything is installed
#
# The end-to-end suite for a person: a front for the test command's CTest
# project (tests/all, in build/all; scripts/tests-project.sh), which runs
# the tests of the settings chosen, with the same fixtures (the host's
# packages, the builds, the Debian 13 root, the prefixes), bounds, logs and
# JUnit XML as the test command: each setting chosen on each Wine and build
# chosen is its test (wine10-32-gnome), its output in
# build/all/output/<test>.log. Nothing chosen chooses every setting on
# every Wine and build; --road chooses one case, a road on a setting, by
# its whole name (GnomeAbsent). pytest collects the choice first, on each
# Wine and build (tests/all/choose.py), and refuses one that chooses
# nothing, naming what it could mean. pytest's own arguments (-k, -x, -v)
# reach each chosen test's pytest run; --junitxml FILE writes the JUnit XML
# of all of them into FILE, relative to where this is typed. --repeat N
# runs each chosen test N times: with its fixtures once, then again with
# CTest's own --repeat until-fail (so that it stops at the first that
# fails, whose folder keeps what it saw), then its fixtures' cleanups.
# Exits 0 only when every test it ran passed.
set -uo pipefail
for argument in "$@"; do
  if [ "$argument" = --help ] || [ "$argument" = -h ]; then
    sed -n '2,/^set /{/^set /d;s/^# \{0,1\}//;p}' "$0"
    exit 0
  fi
done
checkout=$(cd "$(dirname "$0")/.." && pwd)
. "$checkout/scripts/tests-project.sh"
tests_project_ready
said=$(/usr/bin/python3 "$checkout/tests/all/choose.py" "$@") || exit 2
{ read -r names; read -r addopts; read -r junit; read -r repeat; read -r cleanups; } <<<"$said"
echo "== chosen: $names"
chosen="^(${names// /|})\$"
status=0
if [ "$repeat" -eq 1 ]; then
  PYTEST_ADDOPTS=$addopts tests_project_run -R "$chosen" || status=$?
else
  echo "== each chosen test $repeat times: with its fixtures once, then $((repeat - 1)) times more" \
       "until one fails (ctest --repeat until-fail), then its fixtures' cleanups"
  PYTEST_ADDOPTS=$addopts tests_project_junit=ctest-first.xml tests_project_run -R "$chosen" \
    -FC '.*' || status=$?
  if [ "$status" -eq 0 ]; then
    PYTEST_ADDOPTS=$addopts tests_project_run -R "$chosen" -FA '.*' \
      --repeat "until-fail:$((repeat - 1))" || status=$?
  fi
  if [ -n "$cleanups" ]; then
    tests_project_junit=ctest-cleanups.xml tests_project_run -R "^(${cleanups// /|})\$" -FA '.*' ||
      status=1
  fi
fi
if [ -n "$junit" ]; then
  /usr/bin/python3 "$checkout/tests/all/junit.py" "$junit" "$checkout/build/all/output" $names &&
    echo "== the chosen tests' JUnit XML: $junit"
fi
exit "$status"
