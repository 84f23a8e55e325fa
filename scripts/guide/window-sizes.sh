#!/usr/bin/env bash
# Prints the players' guide's table of window sizes to type by hand, one
# Markdown row per screen and display scaling, worked out by the rule the
# launcher follows: the width is the screen's width, the height the screen's
# height less the taskbar (40 pixels on Windows 10, 48 on Windows 11). Above
# 100% a program that declares no DPI awareness, as the launcher and the game
# do, reads the screen divided by the scaling, rounded to the nearest pixel
# (Windows' MulDiv(size, 96, dpi)), while the taskbar keeps its height in
# those units. tests/release/guide-sizes.sh checks the guide against it; paste
# its output into README.zh-CN.md when the rule or the rows change.
set -euo pipefail
screens="1366x768 1600x900 1920x1080 2560x1440"
scalings="100 125 150"
for screen in $screens; do
  for scaling in $scalings; do
    awk -v screen="$screen" -v scaling="$scaling" '
    # MulDiv(pixels, 96, dpi): the nearest whole pixel, halves away from zero.
    function scaled(pixels) { return int((pixels * 96 * 2 + dpi) / (2 * dpi)) }
    BEGIN {
      split(screen, size, "x")
      dpi = 96 * scaling / 100
      width = scaled(size[1])
      height = scaled(size[2])
      printf "| %d×%d | %d%% | `-xres %d -yres %d` | `-xres %d -yres %d` |\n",
        size[1], size[2], scaling, width, height - 40, width, height - 48
    }'
  done
done
