#!/usr/bin/env bash
# Runs every test: installs what the host is missing (CMake among it), then
# hands the rest to the test command's one scheduler, CTest (tests/all):
# the Debian 13 root, the four builds and a prefix for each Wine and build
# as fixtures; the unit tests, the release check, the run command's test,
# the suite's own tables, and a test for each setting of the end-to-end
# suite on each Wine and build. E2E_WORKERS is how many tests run at once
# (default: half the cores this process may use, and at least two where it
# may use two: the tests wait more than they compute; 1 runs one after
# another). Each test's output is kept in build/all/output/, a
# failing test's printed whole; CTest's summary ends the run, which exits 0
# only when every test passed. The whole CTest run ends within its own
# limit (tests/e2e/bounds.py), inside CI's.
set -uo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)

cores=$(nproc)
least=$(( cores < 2 ? cores : 2 ))
workers=${E2E_WORKERS:-$(( cores / 2 > least ? cores / 2 : least ))}
if ! [[ "$workers" =~ ^[1-9][0-9]*$ ]]; then
  echo "test-all.sh: E2E_WORKERS=$workers: the number of tests to run at once, 1 or more" >&2
  exit 2
fi

echo "== install: the compilers, CMake, Wine, the runner, the release tools"
bash scripts/install-deps.sh build wine wine32 release || {
  echo "test-all.sh: the host's installs failed (said above): no test can run" >&2
  exit 1
}
bound() { /usr/bin/python3 tests/e2e/bounds.py "$1"; }
limit=$(bound TEST_COMMAND_SECONDS) || exit 1

echo "== configure: the tests (tests/all, in build/all)"
timeout "$(bound CONFIGURE_SECONDS)" cmake -S tests/all -B build/all -G Ninja >/dev/null || {
  echo "test-all.sh: the tests' CTest project could not be configured (said above)" >&2
  exit 1
}

echo "== $workers tests at once, within $limit s"
status=0
ctest --test-dir build/all --parallel "$workers" --output-on-failure \
  --test-output-size-failed 100000000 --output-junit output/ctest.xml \
  --stop-time "$(date -d "+$limit seconds" +%H:%M:%S)" || status=$?
echo "== all tests: $(( $(date +%s) - started )) s; each test's output in build/all/output/"
exit "$status"
