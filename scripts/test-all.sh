#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the four presets, then
# runs the host unit tests (64-bit and 32-bit), the end-to-end scenarios on
# the 64-bit build under 64-bit Wine, and, on the 32-bit release exe itself,
# the end-to-end scenarios under 32-bit Wine and the release check. Runs
# every suite even when one fails; exits non-zero if any did.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)

bash scripts/install-deps.sh build wine wine32 release

# win64 before win32: the 32-bit suite drives the release exe with its tools.
for preset in native native32 win64 win32; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

failed=()
suite() {
  local name=$1 at
  shift
  at=$(date +%s)
  echo "== $name"
  "$@" || failed+=("$name")
  echo "== $name: $(( $(date +%s) - at )) s"
}
# The Windows suites print what they saw (each road, the release figures)
# even when they pass.
suite "unit tests (host, 64-bit)" ctest --preset native
suite "unit tests (host, 32-bit)" ctest --preset native32
suite "end to end, 64-bit build under Wine" ctest --preset win64 --verbose
suite "release exe: end to end under 32-bit Wine, release check" ctest --preset win32 --verbose

echo "== all tests: $(( $(date +%s) - started )) s"
if [ ${#failed[@]} -gt 0 ]; then
  printf 'failed: %s\n' "${failed[@]}"
  exit 1
fi
