# Sourced by the test command (test-all.sh) and by the end-to-end suite's
# front for a person (e2e.sh): the one way both make ready and run the
# test command's CTest project, tests/all in build/all, so that a person's
# choice runs with the same fixtures, bounds, logs and JUnit XML as CI.
# Needs checkout set to the checkout.
#   tests_project_ready        the checkout checked for the Debian 13 root, what
#                              CTest needs to start installed (install-deps.sh
#                              runner), build/all configured; says what failed
#   tests_project_run <ctest options>...
#                              ctest there: E2E_WORKERS tests at once (by default
#                              half the cores this process may use, and at least
#                              two where it may use two: the tests wait more than
#                              they compute), within the command's own limit; each
#                              test's output kept in build/all/output/, a failing
#                              test's printed whole, CTest's own JUnit XML there
. "$checkout/scripts/bounds.sh"

tests_project_fail() { echo "${0##*/}: $*" >&2; exit "${tests_project_status:-1}"; }

tests_project_ready() {
  local cores least configure_seconds
  cores=$(nproc)
  least=$(( cores < 2 ? cores : 2 ))
  tests_project_workers=${E2E_WORKERS:-$(( cores / 2 > least ? cores / 2 : least ))}
  [[ "$tests_project_workers" =~ ^[1-9][0-9]*$ ]] || tests_project_status=2 tests_project_fail \
    "E2E_WORKERS=$tests_project_workers: the number of tests to run at once, 1 or more"
  # The checkout is mounted at its own path inside the Debian 13 root.
  bash "$checkout/scripts/debian13-root.sh" check "$checkout" || exit 2
  tests_project_limit=$(bound TEST_COMMAND_SECONDS) && configure_seconds=$(bound CONFIGURE_SECONDS) ||
    exit 1
  echo "== install: what CTest needs to start (CMake, pytest, debootstrap); the rest are its tests"
  bash "$checkout/scripts/install-deps.sh" runner ||
    tests_project_fail "the first installs failed (said above): no test can run"
  echo "== configure: the tests (tests/all, in build/all)"
  timeout "$configure_seconds" cmake -S "$checkout/tests/all" -B "$checkout/build/all" -G Ninja \
    >/dev/null || tests_project_fail "the tests' CTest project could not be configured (said above)"
}

tests_project_run() {
  echo "== $tests_project_workers tests at once, within $tests_project_limit s"
  ctest --test-dir "$checkout/build/all" --parallel "$tests_project_workers" --output-on-failure \
    --test-output-size-failed 100000000 --output-junit "output/${tests_project_junit:-ctest.xml}" \
    --stop-time "$(date -d "+$tests_project_limit seconds" +%H:%M:%S)" "$@"
}
