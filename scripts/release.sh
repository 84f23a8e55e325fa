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
# fixed entry order, fixed permissions, times from SOURCE_DATE_EPOCH (the
# last commit's time when it is unset), nothing of the builder's user or
# clock. Refuses to run when CHANGELOG.md's newest entry is not the version
# in CMakeLists.txt, when its "Unreleased" section lists changes (a
# version's zip holds exactly what that version's release held), or when
# the guide does not quote the digest of the exe it would ship. Installs what it needs, as root, from Debian's packages.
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

zip_name=ra3-windowed-launcher-$version.zip
grep -qF "$zip_name" README.zh-CN.md ||
  refuse "version: README.zh-CN.md does not name the zip of this version, $zip_name"

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
    refuse "time: SOURCE_DATE_EPOCH is unset and there is no git history to take it from"
fi
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C.UTF-8

bash scripts/install-deps.sh build release
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target launcher >/dev/null
exe=build/win32/launcher.exe
digest=$(sha256sum "$exe" | cut -d' ' -f1)
grep -q "$digest" README.zh-CN.md ||
  refuse "digest: README.zh-CN.md does not quote the exe's SHA-256, $digest"

stage=$(mktemp -d /tmp/launcher-release.XXXXXX)
trap 'rm -rf "$stage"' EXIT
cp "$exe" "$stage/launcher.exe"
# HTML 4 for the browsers of Windows 7 (Internet Explorer 8 and later), the
# pictures as data URIs, links to the repository's own files left out.
pandoc README.zh-CN.md --from gfm --to html4 --standalone --self-contained \
  --wrap=none --template scripts/guide/template.html --lua-filter scripts/guide/local-links.lua \
  --metadata pagetitle="红警3 最佳窗口化启动器 $version 玩家指南" --resource-path "$root" \
  --output "$stage/guide.html"
printf '%s  launcher.exe\r\n' "$digest" >"$stage/SHA256SUMS.txt"
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"

mkdir -p dist
rm -f "dist/$zip_name" dist/SHA256SUMS
chmod 0644 "$stage"/*
touch -d "@$SOURCE_DATE_EPOCH" "$stage"/*
# -X leaves out the extra fields that carry the owner and the times;
# strip-nondeterminism then sets every stored time to SOURCE_DATE_EPOCH.
(cd "$stage" && zip -X -q "$root/dist/$zip_name" launcher.exe guide.html SHA256SUMS.txt LICENSE.txt)
strip-nondeterminism --type zip --timestamp "$SOURCE_DATE_EPOCH" "dist/$zip_name" >/dev/null
(cd dist && sha256sum "$zip_name" >SHA256SUMS && echo "$digest  launcher.exe" >>SHA256SUMS)
echo "dist/$zip_name: $(stat -c %s "dist/$zip_name") bytes"
cat dist/SHA256SUMS
