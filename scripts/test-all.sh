#!/usr/bin/env bash
# Runs every test: installs what is missing, builds the three presets, then
# runs the host unit tests, the end-to-end scenarios under Wine (64-bit) and
# the release check (32-bit).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh build wine

for preset in native win64 win32; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
# The Windows suites print what they saw (each road, the release figures)
# even when they pass.
echo "== unit tests (host)"
ctest --preset native
echo "== end to end under Wine (64-bit)"
ctest --preset win64 --verbose
echo "== release check (32-bit)"
ctest --preset win32 --verbose
