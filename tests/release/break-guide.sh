#!/usr/bin/env bash
# Breaks a copy of the players' guide by hand in one way, then shows the
# guide's size check refusing it for that (expect-refusal.sh):
#   table-row   one size in the table is not the rule's     sizes
#   example     the opening list's example is another size  example
#   break-guide.sh <how> <field> <guide markdown>
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
how=$1 field=$2 guide=$3
scratch=$(mktemp -d /tmp/launcher-break-guide.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
broken=$scratch/README.zh-CN.md
case "$how" in
  # 1366x768 at 125% on Windows 11 given Windows 10's height.
  table-row) sed 's/| `-xres 1093 -yres 566` |/| `-xres 1093 -yres 574` |/' "$guide" >"$broken" ;;
  example) sed 's/`-xres 1920 -yres 1040`。/`-xres 1920 -yres 1080`。/' "$guide" >"$broken" ;;
  *) echo "break-guide.sh: no way to break $how" >&2; exit 2 ;;
esac
if cmp -s "$guide" "$broken"; then
  echo "FAIL: the guide has nothing that $how changes: the case breaks nothing"
  exit 1
fi
bash "$root/tests/release/expect-refusal.sh" "$field" "$root/tests/release/guide-sizes.sh" "$broken"
