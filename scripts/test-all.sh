#!/usr/bin/env bash
# Runs every test: installs what CTest needs to start (CMake, pytest, and
# what the Debian 13 root's making needs of this machine), then hands the
# rest to the test command's one scheduler, CTest (tests/all, in
# build/all; scripts/tests-project.sh): the host's other packages, the
# Debian 13 root, the four builds and a prefix for each Wine and build as
# fixtures; the unit tests, the release check, the run command's tests,
# the suite's own tables, the root entered from other folders, and a test
# for each setting of the end-to-end suite on each Wine and build. Each
# test's output is kept in build/all/output/, a failing test's printed
# whole; CTest's summary ends the run, which exits 0 only when every test
# passed, within its own limit (tests/e2e/bounds.py), inside CI's.
set -uo pipefail
checkout=$(cd "$(dirname "$0")/.." && pwd)
. "$checkout/scripts/tests-project.sh"
started=$(date +%s)
tests_project_ready
status=0
tests_project_run || status=$?
echo "== all tests: $(( $(date +%s) - started )) s; each test's output in build/all/output/"
exit "$status"
