#!/usr/bin/env bash
# Checks the 32-bit release exe as a user receives it: that the Windows
# versions it is meant for will load it (loadable.sh), that it carries no
# resources, that the loader's hardening is on, its size against a one-box
# reference, and that a second clean build from another path gives the same
# bytes.
#   check.sh <launcher.exe> <reference.exe>
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=$1 reference=$2
objdump=i686-w64-mingw32-objdump
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

headers=$("$objdump" -p "$exe") || { echo "FAIL: objdump cannot read $exe"; exit 1; }
sections=$("$objdump" -h "$exe")

# Which Windows versions load it: format, versions and the exact imports.
bash "$root/tests/release/loadable.sh" "$exe" || failures=$((failures + 1))

if grep -q '\.rsrc' <<<"$sections" ||
   ! grep -Eq 'Entry 2 0+ 0+ Resource Directory' <<<"$headers"; then
  fail "has resources (icon, version block or manifest)"
else
  pass "no .rsrc section, no resource directory"
fi

characteristics=$(sed -n '/^DllCharacteristics/,/^[A-Z]/p' <<<"$headers")
grep -q DYNAMIC_BASE <<<"$characteristics" && pass "ASLR (DYNAMIC_BASE)" || fail "no DYNAMIC_BASE"
grep -q NX_COMPAT <<<"$characteristics" && pass "DEP (NX_COMPAT)" || fail "no NX_COMPAT"
grep -q 'Base Relocation Directory \[.reloc\]' <<<"$headers" &&
  ! grep -Eq 'Entry 5 0+ 0+ ' <<<"$headers" && pass "relocations present" ||
  fail "no relocations: the image cannot move"

# objdump -h prints each section's flags on the line after its name; CODE
# without READONLY is a section both writable and executable.
writable_code=$(awk '/^ *[0-9]+ / {name=$2; next} /CODE/ && !/READONLY/ {print name}' <<<"$sections")
[ -z "$writable_code" ] && pass "no section both writable and executable" ||
  fail "writable and executable: $writable_code"

# The image starts at its own entry, without the C runtime's start-up, so
# nothing would run static constructors or thread-local callbacks.
startup_sections=$(awk '/^ *[0-9]+ / {print $2}' <<<"$sections" | grep -E '^\.(ctors|dtors|init_array|CRT|tls)' || true)
[ -z "$startup_sections" ] && pass "no constructor or TLS sections to run" ||
  fail "sections that need the C runtime's start-up: $startup_sections"

size=$(stat -c %s "$exe")
reference_size=$(stat -c %s "$reference")
ratio=$(awk -v a="$size" -v b="$reference_size" 'BEGIN {printf "%.3f", a / b}')
echo "size: $size bytes; one-box reference: $reference_size bytes; ratio $ratio"
echo "sections:"
while read -r _ name hex _; do
  printf '  %-8s %6d bytes\n' "$name" "$((16#$hex))"
done < <(grep -E '^ *[0-9]+ ' <<<"$sections")
awk -v r="$ratio" 'BEGIN {exit !(r <= 1.3)}' && pass "size ratio $ratio <= 1.3" ||
  fail "size ratio $ratio > 1.3"

# Two more clean builds, each from a copy of the sources at its own path.
scratch=$(mktemp -d /tmp/launcher-repro.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
sums=()
for copy in a b; do
  mkdir -p "$scratch/$copy/src-$copy"
  (cd "$root" && tar --exclude=./build --exclude=./.git -cf - .) | tar -xf - -C "$scratch/$copy/src-$copy"
  if (cd "$scratch/$copy/src-$copy" && cmake --preset win32 >/dev/null &&
      cmake --build --preset win32 --target launcher >/dev/null); then
    sums+=("$(sha256sum "$scratch/$copy/src-$copy/build/win32/launcher.exe" | cut -d' ' -f1)")
  else
    fail "clean build $copy failed"
  fi
done
this_sum=$(sha256sum "$exe" | cut -d' ' -f1)
echo "sha256: $this_sum"
if [ ${#sums[@]} -eq 2 ] && [ "${sums[0]}" = "${sums[1]}" ] && [ "${sums[0]}" = "$this_sum" ]; then
  pass "three builds at three paths are byte-identical"
else
  fail "builds differ: ${sums[*]} $this_sum"
fi

# The READMEs and the release page give the digest to verify a download with; say when
# it no longer matches (a change of sources or toolchain), without failing.
for readme in README.md README.zh-CN.md docs/release.md; do
  grep -q "$this_sum" "$root/$readme" || echo "note: $readme does not give this build's SHA-256"
done

[ "$failures" -eq 0 ] && echo "release check passed" || echo "release check: $failures failed"
exit $((failures > 0))
