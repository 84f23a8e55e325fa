#!/usr/bin/env bash
# Runs the release command twice, in copies of the tree at two paths, and
# checks what it wrote: the zip with zip-check.sh (the second build must
# give the same bytes) and dist/SHA256SUMS against the zip and the release
# exe. At a release, the command itself holds the zip to the digests
# release-digests.txt records for the version. Keeps the zip in <out> for
# the cases that break it by hand.
#   release-zip.sh <release exe> <out directory>
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe=$1 out=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

version=$(sed -nE 's/^project\(Launcher VERSION ([0-9]+\.[0-9]+\.[0-9]+)[ )].*/\1/p' "$root/CMakeLists.txt")
scratch=$(mktemp -d /tmp/launcher-release-zip.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
# The release command refuses while changes wait for a version; between
# releases the zip is checked as a trial, from copies whose changelog leaves
# the Unreleased section out and whose record leaves this version out, so
# that the trial records its own. The real command still refuses
# (release_command_refuses_unreleased).
changelog=$scratch/CHANGELOG.md record=$scratch/release-digests.txt
cp "$root/CHANGELOG.md" "$changelog"
cp "$root/release-digests.txt" "$record"
trial=0
if awk '/^## \[/ {inside = ($0 ~ /^## \[Unreleased\]/); next} inside && /^[-*] / {found = 1}
        END {exit !found}' "$changelog"; then
  trial=1
  echo "note: CHANGELOG.md lists unreleased changes: the zip is a trial, made with them left out of the copies' changelog and $version left out of their release-digests.txt"
  awk '/^## \[/ {inside = ($0 ~ /^## \[Unreleased\]/)} !inside' "$root/CHANGELOG.md" >"$changelog"
  awk -v version="$version" '$1 != version' "$root/release-digests.txt" >"$record"
fi
for copy in a b; do
  tree=$scratch/$copy/tree-$copy
  mkdir -p "$tree"
  (cd "$root" && tar --exclude=./build --exclude=./.git --exclude=./dist -cf - .) | tar -xf - -C "$tree"
  cp "$changelog" "$tree/CHANGELOG.md"
  cp "$record" "$tree/release-digests.txt"
  echo "== release command in $tree"
  log=$scratch/$copy/release.log
  (cd "$tree" && bash scripts/release.sh) 2>&1 | tee "$log"
  if [ "${PIPESTATUS[0]}" -ne 0 ]; then
    # The release command's own words: its refusal, or else its last line.
    reason=$(grep -m 1 -o 'refused: .*' "$log" || tail -n 1 "$log")
    fail "release: the release command failed in $tree: ${reason:-it said nothing}"
  fi
done
# How the trial's zip stands to the released one: the next version's
# release records it.
if [ "$trial" = 1 ]; then
  released=$(awk -v version="$version" '$1 == version' "$root/release-digests.txt")
  trial_record=$(awk -v version="$version" '$1 == version' "$scratch/a/tree-a/release-digests.txt")
  differ=$(diff <(echo "$released") <(echo "$trial_record") | sed -n 's/^> [^ ]*  [^ ]*  //p' | tr '\n' ' ')
  if [ -z "$released" ]; then
    echo "note: release-digests.txt records no zip of $version"
  else
    echo "note: the trial zip against $version's released zip: ${differ:+differs in }${differ:-the same bytes}"
  fi
fi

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
