#!/usr/bin/env bash
# Installs what the Windows builds and Wine need, then builds the 64-bit
# tools and launcher and the 32-bit release exe (presets win64 and win32),
# quietly: for the commands that run them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build wine wine32
for preset in win64 win32; do
  cmake --preset "$preset" >/dev/null
  timeout 1800 cmake --build --preset "$preset" >/dev/null
done
