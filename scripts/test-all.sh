#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the four presets, then
# runs the host unit tests (64-bit and 32-bit), the end-to-end scenarios on
# the 64-bit build and on the 32-bit release exe under the host's Wine (8)
# and under today's (10, in the Debian 13 root), on bare screens and on the
# players' desktops (tests/e2e/desktop.sh), and the release check. Runs
# every suite even when one fails; exits non-zero if any did.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)

bash scripts/install-deps.sh build wine wine32 release
wine8=$(/usr/lib/wine/wine64 --version)
# Without the Debian 13 root, the Wine 10 suites fail, saying why; the
# others still run.
wine10="Wine 10 (no Debian 13 root)"
if bash scripts/install-deps.sh wine10; then wine10=$(bash scripts/debian13-root.sh wine-version); fi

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
suite "end to end, 64-bit build under $wine8" ctest --preset win64 -R under_wine8 --verbose
suite "end to end, 64-bit build under $wine10" ctest --preset win64 -R under_wine10 --verbose
suite "release exe: end to end under 32-bit $wine8, release check" \
  ctest --preset win32 -E under_wine10 --verbose
suite "release exe: end to end under 32-bit $wine10" ctest --preset win32 -R under_wine10 --verbose

echo "== all tests: $(( $(date +%s) - started )) s"
if [ ${#failed[@]} -gt 0 ]; then
  printf 'failed: %s\n' "${failed[@]}"
  exit 1
fi
