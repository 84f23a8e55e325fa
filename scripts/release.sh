#!/usr/bin/env bash
# Makes the release that players download: builds the 32-bit release exe and
# writes dist/ra3-windowed-launcher-<version>.zip, which holds
#   launcher.exe     the release exe, byte for byte
#   guide.html       the players' guide (README.zh-CN.md) as one page that
#                    needs nothing beside it, its pictures embedded
#   SHA256SUMS.txt   the exe's SHA-256, as sha256sum writes it
#   LICENSE.txt      the licence
# (the text files with CRLF line ends, for Notepad), and dist/SHA256SUMS with
# the zip's and the exe's digests. Every byte of the zip is reproducible: a
# fixed entry order, fixed permissions, every time the version's date in
# CHANGELOG.md (midnight, UTC), nothing of the builder's user or clock.
#
# One version, one zip: release-digests.txt records the SHA-256 of each
# version's zip and of every entry in it. The first release of a version
# records them there (commit the file with the release); after that the
# command refuses to write a zip of that version that differs, naming the
# entries that differ: a change to what players get needs a new version.
#
# Refuses to run when CHANGELOG.md's newest entry is not the version in
# CMakeLists.txt or gives no date, when its "Unreleased" section lists
# changes (a version's zip holds exactly what that version's release held),
# when the guide does not quote the digest of the exe it would ship, or when
# the zip would differ from the one recorded. Installs what it needs, as
# root, from Debian's packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
refuse() {
  echo "release.sh: refused: $*" >&2
  exit 1
}

version=$(sed -nE 's/^project\(Launcher VERSION ([0-9]+\.[0-9]+\.[0-9]+)[ )].*/\1/p' CMakeLists.txt)
[ -n "$version" ] || refuse "version: CMakeLists.txt's project() names no version"
# The newest released entry: an "Unreleased" section above it lists what the
# next version will bring, not this one.
newest=$(sed -nE 's/^## \[([^]]+)\].*/\1/p' CHANGELOG.md | { grep -vx Unreleased || true; } | head -n 1)
[ "$newest" = "$version" ] ||
  refuse "version: CMakeLists.txt says $version, CHANGELOG.md's newest entry ${newest:-is missing}"

# The changes listed between "## [Unreleased]" and the next entry.
unreleased=$(awk '/^## \[/ {inside = ($0 ~ /^## \[Unreleased\]/); next}
                  inside && /^[-*] / {count++} END {print count + 0}' CHANGELOG.md)
[ "$unreleased" -eq 0 ] ||
  refuse "unreleased: CHANGELOG.md's Unreleased section lists $unreleased change(s) that $version's" \
    "release did not hold: give them a new version first"

# The version's date, from its entry ("## [x.y.z] - yyyy-mm-dd"): a later
# commit that changes nothing in the zip leaves its bytes as they were.
released=$(awk -v heading="## [$version] - " 'index($0, heading) == 1 {print substr($0, length(heading) + 1); exit}' \
  CHANGELOG.md)
[[ "$released" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] ||
  refuse "date: CHANGELOG.md's entry for $version gives no date (\"## [$version] - yyyy-mm-dd\")"
epoch=$(date -u -d "$released" +%s)

zip_name=ra3-windowed-launcher-$version.zip
grep -qF "$zip_name" README.zh-CN.md ||
  refuse "version: README.zh-CN.md does not name the zip of this version, $zip_name"

export SOURCE_DATE_EPOCH=$epoch TZ=UTC LC_ALL=C.UTF-8

bash scripts/install-deps.sh build release
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target launcher >/dev/null
exe=build/win32/launcher.exe
digest=$(sha256sum "$exe" | cut -d' ' -f1)
grep -q "$digest" README.zh-CN.md ||
  refuse "digest: README.zh-CN.md does not quote the exe's SHA-256, $digest"

stage=$(mktemp -d /tmp/launcher-release.XXXXXX)
trap 'rm -rf "$stage"' EXIT
files=$stage/files
mkdir -p "$files"
cp "$exe" "$files/launcher.exe"
# HTML 4 for the browsers of Windows 7 (Internet Explorer 8 and later), the
# pictures as data URIs, links to the repository's own files left out.
pandoc README.zh-CN.md --from gfm --to html4 --standalone --self-contained \
  --wrap=none --template scripts/guide/template.html --lua-filter scripts/guide/local-links.lua \
  --lua-filter scripts/guide/command-lines.lua \
  --metadata pagetitle="红警3 最佳窗口化启动器 $version 玩家指南" --resource-path "$root" \
  --output "$files/guide.html"
printf '%s  launcher.exe\r\n' "$digest" >"$files/SHA256SUMS.txt"
sed 's/$/\r/' LICENSE >"$files/LICENSE.txt"

chmod 0644 "$files"/*
touch -d "@$SOURCE_DATE_EPOCH" "$files"/*
# -X leaves out the extra fields that carry the owner and the times;
# strip-nondeterminism then sets every stored time to SOURCE_DATE_EPOCH.
entries=(LICENSE.txt SHA256SUMS.txt guide.html launcher.exe)
(cd "$files" && zip -X -q "$stage/$zip_name" "${entries[@]}")
strip-nondeterminism --type zip --timestamp "$SOURCE_DATE_EPOCH" "$stage/$zip_name" >/dev/null

# The zip's digest and its entries', each line led by the version.
made=$({ (cd "$stage" && sha256sum "$zip_name"); (cd "$files" && sha256sum "${entries[@]}"); } |
  sed "s/^/$version  /")
record=release-digests.txt
recorded=$(awk -v version="$version" '$1 == version' "$record" 2>/dev/null)
if [ -z "$recorded" ]; then
  # Newest first, below the file's opening comment.
  {
    sed '/^[^#]/,$d' "$record" 2>/dev/null
    echo "$made"
    sed -n '/^[^#]/,$p' "$record" 2>/dev/null
  } >"$stage/record"
  cp "$stage/record" "$record"
  echo "recorded $version's digests in $record: commit it with the release"
elif [ "$made" != "$recorded" ]; then
  # The entries whose digest is not the recorded one; with none, the zip's
  # own bytes.
  differ=()
  for name in "${entries[@]}"; do
    [ "$(awk -v name="$name" '$3 == name' <<<"$made")" = "$(awk -v name="$name" '$3 == name' <<<"$recorded")" ] ||
      differ+=("$name")
  done
  [ ${#differ[@]} -gt 0 ] ||
    differ=("the zip's own bytes (its entries are the same: their times, order or attributes)")
  refuse "recorded: $zip_name would differ from $version's released zip, as $record records it," \
    "in ${differ[*]}: what players get has changed, so it needs a new version"
fi

mkdir -p dist
rm -f "dist/$zip_name" dist/SHA256SUMS
cp "$stage/$zip_name" "dist/$zip_name"
(cd dist && sha256sum "$zip_name" >SHA256SUMS && echo "$digest  launcher.exe" >>SHA256SUMS)
echo "dist/$zip_name: $(stat -c %s "dist/$zip_name") bytes"
cat dist/SHA256SUMS
