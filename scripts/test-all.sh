#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the four presets, then
# runs the host unit tests (64-bit and 32-bit), the end-to-end suite
# (pytest, tests/e2e) on the 64-bit build and on the 32-bit release exe
# under the host's Wine (8) and under today's (10, in the Debian 13 root),
# on bare screens and on the players' desktops (tests/e2e/settings.py), and
# the release check. Runs every suite even when one fails, or when what it
# needs could not be installed or built; exits non-zero if any failed.
# Every step is bounded.
set -uo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
failed=()

# A step of its own: its time, and its name kept when it fails.
step() {
  local name=$1 at status=0
  shift
  at=$(date +%s)
  echo "== $name"
  "$@" || status=$?
  [ "$status" = 124 ] && echo "time ran out: $name did not end"
  [ "$status" = 0 ] || failed+=("$name")
  echo "== $name: $(( $(date +%s) - at )) s"
}

step "install: the compilers, Wine, the runner, the release tools" \
  bash scripts/install-deps.sh build wine wine32 release
wine8=$(timeout 60 /usr/lib/wine/wine64 --version 2>/dev/null || echo "Wine 8 (not installed)")
# Without the Debian 13 root, the Wine 10 suites fail, saying why; the
# others still run.
step "install: the Debian 13 root with Wine 10" bash scripts/install-deps.sh wine10
wine10=$(bash scripts/debian13-root.sh wine-version 2>/dev/null || echo "Wine 10 (no Debian 13 root)")

# win64 before win32: the 32-bit suite drives the release exe with its tools.
for preset in native native32 win64 win32; do
  step "build: $preset" bash -c 'cmake --preset "$1" >/dev/null && timeout 1800 cmake --build --preset "$1"' \
    bash "$preset"
done

# The Windows suites print what they saw (each road, the release figures)
# even when they pass.
step "unit tests (host, 64-bit)" timeout 600 ctest --preset native
step "unit tests (host, 32-bit)" timeout 600 ctest --preset native32
step "end to end, 64-bit build under $wine8" timeout 2000 ctest --preset win64 -R under_wine8 --verbose
step "end to end, 64-bit build under $wine10" timeout 2000 ctest --preset win64 -R under_wine10 --verbose
step "release exe: end to end under 32-bit $wine8, release check" \
  timeout 3000 ctest --preset win32 -E under_wine10 --verbose
step "release exe: end to end under 32-bit $wine10" \
  timeout 2000 ctest --preset win32 -R under_wine10 --verbose

echo "== all tests: $(( $(date +%s) - started )) s"
if [ ${#failed[@]} -gt 0 ]; then
  printf 'failed: %s\n' "${failed[@]}"
  exit 1
fi
