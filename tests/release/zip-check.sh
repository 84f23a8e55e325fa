#!/usr/bin/env bash
# Checks the release zip as a player receives it: exactly its four entries,
# the release exe inside byte for byte, a digest file that sha256sum -c
# accepts, a guide page that holds every heading and picture of the guide's
# Markdown and needs no file beside it, text files that Notepad shows line
# by line (CRLF), and, given a second build of the zip, the same bytes.
# Prints "FAIL: <field> ..." for each fault and exits non-zero when there is
# one.
#   zip-check.sh <zip> <release exe> <guide markdown> [<second build of the zip>]
set -uo pipefail
zip=$1 exe=$2 markdown=$3 second=${4:-}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

scratch=$(mktemp -d /tmp/launcher-zip-check.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
unzip -q "$zip" -d "$scratch/zip" || { echo "FAIL: entries: unzip cannot read $zip"; exit 1; }
files=$scratch/zip

# ASCII names only, as stored (strip-nondeterminism sorts them).
want="LICENSE.txt SHA256SUMS.txt guide.html launcher.exe"
entries=$(unzip -Z1 "$zip" | tr '\n' ' ' | sed 's/ $//')
[ "$entries" = "$want" ] && pass "entries: $entries" || fail "entries: [$entries], not [$want]"

cmp -s "$files/launcher.exe" "$exe" && pass "launcher.exe is the release exe" ||
  fail "exe: launcher.exe in the zip is not $exe"

if [ -f "$files/SHA256SUMS.txt" ] && grep -q '  launcher\.exe' "$files/SHA256SUMS.txt" &&
   (cd "$files" && sha256sum --check --strict --quiet SHA256SUMS.txt); then
  pass "sha256sum -c accepts SHA256SUMS.txt"
else
  fail "digest: sha256sum -c does not accept SHA256SUMS.txt for launcher.exe"
fi

for text in SHA256SUMS.txt LICENSE.txt; do
  if [ -s "$files/$text" ] && ! grep -q $'[^\r]$\|^$' "$files/$text" &&
     [ "$(tail -c 2 "$files/$text" | od -An -tx1 | tr -d ' ')" = 0d0a ]; then
    pass "$text: CRLF line ends"
  else
    fail "crlf: $text has a line without CRLF"
  fi
done

page=$files/guide.html
if [ ! -f "$page" ]; then
  fail "guide: no guide.html"
else
  version=$(basename "$zip" .zip | sed -n 's/^ra3-windowed-launcher-//p')
  # The charset first, so that every browser reads the page as UTF-8.
  if head -c 1024 "$page" | grep -qi '<meta http-equiv="Content-Type" content="text/html; charset=utf-8">' &&
     iconv -f UTF-8 -t UTF-8 "$page" >/dev/null 2>&1; then
    pass "guide: UTF-8, declared"
  else
    fail "charset: guide.html is not UTF-8 with its charset declared at the top"
  fi
  title=$(sed -n 's:.*<title>\(.*\)</title>.*:\1:p' "$page")
  [[ -n "$version" && "$title" == *玩家指南* && "$title" == *"$version"* ]] && pass "guide: title \"$title\"" ||
    fail "title: \"$title\" is not the Chinese title with version $version"

  # Headings as the page shows them: tags dropped, the escapes read.
  shown=$(grep -oE '<h[1-6][^>]*>.*</h[1-6]>' "$page" | sed -E 's/<[^>]*>//g' |
    sed 's/&quot;/"/g; s/&lt;/</g; s/&gt;/>/g; s/&#39;/'"'"'/g; s/&amp;/\&/g')
  missing=0
  while IFS= read -r heading; do
    grep -qxF -- "$heading" <<<"$shown" || { fail "headings: \"$heading\" is not in guide.html"; missing=1; }
  done < <(grep -E '^#{1,6} ' "$markdown" | sed -E 's/^#+ +//; s/\*\*//g; s/`//g')
  [ "$missing" = 0 ] && pass "guide: every heading of $(basename "$markdown")"

  # Each picture as a data URI of the very file; Internet Explorer 8 shows
  # data URIs of up to 32 KB.
  missing=0
  while IFS= read -r picture; do
    uri="data:image/png;base64,$(base64 -w0 "$(dirname "$markdown")/$picture")"
    if ! grep -qF "src=\"$uri\"" "$page"; then
      fail "pictures: $picture is not embedded in guide.html"
      missing=1
    elif [ ${#uri} -gt 32768 ]; then
      fail "pictures: $picture takes ${#uri} bytes as a data URI, over the 32 KB of Internet Explorer 8"
      missing=1
    fi
  done < <(grep -oE '!\[[^]]*\]\([^)]+\)' "$markdown" | sed -E 's/.*\(([^)]+)\)/\1/')
  [ "$missing" = 0 ] && pass "guide: every picture embedded"

  # Only web addresses, places in the page and embedded data.
  local_refs=$(grep -oiE '(src|href)="[^"]*"|url\([^)]*\)' "$page" |
    grep -viE '^(src|href)="(data:|#|https?://|mailto:)' || true)
  [ -z "$local_refs" ] && pass "guide: no reference to a local file" ||
    fail "links: guide.html refers to local files: $(tr '\n' ' ' <<<"$local_refs")"
fi

if [ -n "$second" ]; then
  cmp -s "$zip" "$second" && pass "two builds of the zip are byte-identical" ||
    fail "reproducible: $zip and $second differ"
fi

[ "$failures" -eq 0 ] && echo "zip check passed" || echo "zip check: $failures failed"
exit $((failures > 0))
