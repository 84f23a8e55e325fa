#!/usr/bin/env bash
# Shows the release command refusing, in a copy of the tree broken one way,
# with a message naming what disagrees:
#   version  CHANGELOG.md's newest entry names another version than CMakeLists.txt
#   digest   README.zh-CN.md quotes another digest than the exe it would ship
#   unreleased  CHANGELOG.md's Unreleased section lists a change
#   recorded CHANGELOG.md as released, the guide changed with no new
#            version: the zip would differ from the one recorded, in
#            guide.html, which the refusal must name
#   expect-release-refusal.sh <version|digest|unreleased|recorded>
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
field=$1
scratch=$(mktemp -d /tmp/launcher-release-refusal.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
tree=$scratch/tree
mkdir -p "$tree"
(cd "$root" && tar --exclude=./build --exclude=./.git --exclude=./dist -cf - .) | tar -xf - -C "$tree"
case "$field" in
  version) sed -i '0,/^## \[[^]]*\]/s//## [9.9.9]/' "$tree/CHANGELOG.md" ;;
  digest) sed -i -E 's/\b[0-9a-f]{64}\b/'"$(printf '%064d' 0)"'/g' "$tree/README.zh-CN.md" ;;
  unreleased)
    # Under the Unreleased heading, or under one made above the newest entry.
    if grep -q '^## \[Unreleased\]' "$tree/CHANGELOG.md"; then
      sed -i '/^## \[Unreleased\]/a\\n### Fixed\n\n- A change made after the release.' "$tree/CHANGELOG.md"
    else
      sed -i '0,/^## \[/s//## [Unreleased]\n\n### Fixed\n\n- A change made after the release.\n\n&/' \
        "$tree/CHANGELOG.md"
    fi
    ;;
  recorded)
    # Changes waiting for a version are left out, as for a release, so that
    # the command gets as far as the zip.
    awk '/^## \[/ {inside = ($0 ~ /^## \[Unreleased\]/)} !inside' "$root/CHANGELOG.md" >"$tree/CHANGELOG.md"
    printf '\n（发布之后改的一句话。）\n' >>"$tree/README.zh-CN.md"
    names=guide.html
    ;;
  *) echo "expect-release-refusal.sh: no way to break $field" >&2; exit 2 ;;
esac
output=$(cd "$tree" && bash scripts/release.sh 2>&1)
status=$?
echo "what the release command said:"
sed 's/^/    /' <<<"$output"
if [ "$status" -eq 0 ] || [ -e "$tree/dist" ]; then
  echo "FAIL: the release command ran on a tree whose $field disagrees"
  exit 1
fi
if ! grep -q "refused: $field:" <<<"$output"; then
  echo "FAIL: the release command refused, but not for $field"
  exit 1
fi
if [ -n "${names:-}" ] && ! grep "refused: $field:" <<<"$output" | grep -qF "$names"; then
  echo "FAIL: the release command refused for $field, but did not name $names"
  exit 1
fi
echo "refused, naming $field${names:+ and $names}, as it should"
