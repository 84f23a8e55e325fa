#!/usr/bin/env bash
# Checks the players' guide's window sizes against the launcher's rule: the
# table of sizes to type by hand must be, row for row, what
# scripts/guide/window-sizes.sh works out, and the opening list's example
# must be that table's 1920x1080 at 100% on Windows 10. The rule itself is
# held to figures known apart from it: a 1366x768 screen at 150% reads as 911
# pixels wide, and 1920x1080 at 150% on Windows 10 leaves 1280 x 680.
# Prints "FAIL: <field> ..." for each fault and exits non-zero when there is
# one.
#   guide-sizes.sh <guide markdown>
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
guide=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

computed=$(bash "$root/scripts/guide/window-sizes.sh")
row_of() { grep -F "| $1 | $2 |" <<<"$computed"; }
for known in "1366×768|150%|-xres 911 -yres 472" "1920×1080|150%|-xres 1280 -yres 680" \
             "1920×1080|100%|-xres 1920 -yres 1040"; do
  IFS='|' read -r screen scaling args <<<"$known"
  row_of "$screen" "$scaling" | grep -qF "| \`$args\` |" ||
    fail "rule: $screen at $scaling on Windows 10 is not $args: $(row_of "$screen" "$scaling")"
done

# The guide's rows: every table line that starts with a screen size.
written=$(grep -E '^\| [0-9]+×[0-9]+ \| [0-9]+% \|' "$guide")
if [ "$written" = "$computed" ]; then
  echo "ok: the guide's $(wc -l <<<"$written") rows of sizes are what the rule gives"
else
  fail "sizes: the guide's table is not what the rule gives; the guide less the rule:"
  diff <(echo "$written") <(echo "$computed") | sed 's/^/    /'
fi

example='1920×1080 的屏幕、任务栏高 40 像素，算出来就是 `-xres 1920 -yres 1040`'
if grep -qF "$example" "$guide"; then
  echo "ok: the opening example is the table's 1920×1080 at 100% on Windows 10"
else
  fail "example: the guide's opening list does not say: $example"
fi
exit $((failures > 0))
