#!/usr/bin/env bash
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
# of all of them into FILE, relative to where this is typed. Exits 0 only
# when every test it ran passed.
#   bash scripts/e2e.sh [--wine 8|10]... [--bits 32|64]... [--setting NAME]... [--road CASE]...
#                       [--junitxml FILE] [pytest's own arguments]
set -uo pipefail
checkout=$(cd "$(dirname "$0")/.." && pwd)
. "$checkout/scripts/tests-project.sh"
tests_project_ready
said=$(/usr/bin/python3 "$checkout/tests/all/choose.py" "$@") || exit 2
{ read -r names; read -r addopts; read -r junit; } <<<"$said"
echo "== chosen: $names"
status=0
PYTEST_ADDOPTS=$addopts tests_project_run -R "^(${names// /|})\$" || status=$?
if [ -n "$junit" ]; then
  /usr/bin/python3 "$checkout/tests/all/junit.py" "$junit" "$checkout/build/all/output" $names &&
    echo "== the chosen tests' JUnit XML: $junit"
fi
exit "$status"
