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
for preset in native win64 win32; do
  echo "== tests: $preset"
  ctest --preset "$preset"
done
