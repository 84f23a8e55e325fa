#!/usr/bin/env bash
# Installs what the Windows builds and Wine need, then builds the 64-bit
# tools and launcher and the 32-bit release exe (the presets the harness's
# table names, tests/e2e/harness.py), for the commands that run them. Each build's output goes to its log
# (build/<preset>.log), a line every 30 s says it is still going, and a
# build that fails shows its own last lines (the compiler's, CMake's, or
# the road table's refusal with its line) before saying which failed.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/quietly.sh
. scripts/bounds.sh
bash scripts/install-deps.sh build wine wine32
mkdir -p build
configure_seconds=$(bound CONFIGURE_SECONDS)
build_seconds=$(bound BUILD_SECONDS)
presets=$(/usr/bin/python3 tests/e2e/harness.py windows-presets) || exit 1
for preset in $presets; do
  echo "building $preset (build/$preset)"
  quietly "configuring $preset" "build/$preset-configure.log" \
    timeout "$configure_seconds" cmake --preset "$preset" || {
    echo "build-windows.sh: configuring the $preset build failed, or its $configure_seconds s" \
      "ran out (cmake --preset $preset)" >&2
    exit 1
  }
  quietly "building $preset" "build/$preset.log" timeout "$build_seconds" cmake --build --preset "$preset" || {
    echo "build-windows.sh: the $preset build failed, or its $build_seconds s ran out" \
      "(cmake --build --preset $preset)" >&2
    exit 1
  }
done
