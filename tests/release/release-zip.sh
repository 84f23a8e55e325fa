#!/usr/bin/env bash
# Runs the release command twice, in copies of the tree at two paths, with
# the time of this checkout's last commit, and checks what it wrote: the zip
# with zip-check.sh (the second build must give the same bytes) and
# dist/SHA256SUMS against the zip and the release exe. Keeps the zip in
# <out> for the cases that break it by hand.
#   release-zip.sh <release exe> <out directory>
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=$1 out=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
scratch=$(mktemp -d /tmp/launcher-release-zip.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
# The release command refuses while changes wait for a version; between
# releases the zip is checked as a trial, from copies whose changelog leaves
# the Unreleased section out. The real command still refuses
# (release_command_refuses_unreleased).
changelog=$scratch/CHANGELOG.md
cp "$root/CHANGELOG.md" "$changelog"
if awk '/^## \[/ {inside = ($0 ~ /^## \[Unreleased\]/); next} inside && /^[-*] / {found = 1}
        END {exit !found}' "$changelog"; then
  echo "note: CHANGELOG.md lists unreleased changes: the zip is a trial, made with them left out of the copies' changelog"
  awk '/^## \[/ {inside = ($0 ~ /^## \[Unreleased\]/)} !inside' "$root/CHANGELOG.md" >"$changelog"
fi
for copy in a b; do
  tree=$scratch/$copy/tree-$copy
  mkdir -p "$tree"
  (cd "$root" && tar --exclude=./build --exclude=./.git --exclude=./dist -cf - .) | tar -xf - -C "$tree"
  cp "$changelog" "$tree/CHANGELOG.md"
  echo "== release command in $tree"
  log=$scratch/$copy/release.log
  (cd "$tree" && SOURCE_DATE_EPOCH=$epoch bash scripts/release.sh) 2>&1 | tee "$log"
  if [ "${PIPESTATUS[0]}" -ne 0 ]; then
    # The release command's own words: its refusal, or else its last line.
    reason=$(grep -m 1 -o 'refused: .*' "$log" || tail -n 1 "$log")
    fail "release: the release command failed in $tree: ${reason:-it said nothing}"
  fi
done

zips=("$scratch"/a/tree-a/dist/*.zip)
zip=${zips[0]}
bash "$root/tests/release/zip-check.sh" "$zip" "$exe" "$root/README.zh-CN.md" \
  "$scratch/b/tree-b/dist/$(basename "$zip")" || failures=$((failures + 1))

want="$(cd "$(dirname "$zip")" && sha256sum "$(basename "$zip")")
$(sha256sum "$exe" | cut -d' ' -f1)  launcher.exe"
if [ "$(cat "$scratch/a/tree-a/dist/SHA256SUMS" 2>/dev/null)" = "$want" ]; then
  echo "ok: dist/SHA256SUMS gives the zip's and the exe's digests"
else
  fail "dist: SHA256SUMS is not the zip's and the exe's digests"
fi
echo "zip: $(basename "$zip"), $(stat -c %s "$zip") bytes, sha256 $(sha256sum "$zip" | cut -d' ' -f1)"
mkdir -p "$out"
cp "$zip" "$out/"
exit $((failures > 0))
