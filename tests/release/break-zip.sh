#!/usr/bin/env bash
# Breaks a copy of a good release zip by hand in one way, then shows the zip
# check refusing it for that (expect-refusal.sh):
#   extra-entry        a fifth file          entries
#   missing-entry      no LICENSE.txt        entries
#   other-exe          another launcher.exe, its digest listed   exe
#   wrong-digest       SHA256SUMS.txt lists another digest       digest
#   lf-licence         LICENSE.txt with LF line ends             crlf
#   no-charset         guide.html without its charset            charset
#   missing-heading    guide.html without one heading            headings
#   unembedded-picture a picture as a file beside the page       pictures
#   local-link         a link to the developers' README          links
#   later-time         the same files stored a second later      reproducible
#   break-zip.sh <how> <field> <good zip, named as the release names it> <release exe>
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
how=$1 field=$2 good=$3 exe=$4
scratch=$(mktemp -d /tmp/launcher-break-zip.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
files=$scratch/files
unzip -q "$good" -d "$files"
page=$files/guide.html
export TZ=UTC
# The time the good zip stores, as "yyyymmdd.hhmmss".
stored=$(unzip -Z -T "$good" launcher.exe | awk '{print $7}')
epoch=$(date -d "${stored:0:8} ${stored:9:2}:${stored:11:2}:${stored:13:2}" +%s)

case "$how" in
  extra-entry) echo "readme" >"$files/readme.txt" ;;
  missing-entry) rm "$files/LICENSE.txt" ;;
  other-exe)
    printf 'X' | dd of="$files/launcher.exe" bs=1 seek=100 conv=notrunc status=none
    printf '%s  launcher.exe\r\n' "$(sha256sum "$files/launcher.exe" | cut -d' ' -f1)" >"$files/SHA256SUMS.txt" ;;
  wrong-digest) printf '%064d  launcher.exe\r\n' 0 >"$files/SHA256SUMS.txt" ;;
  lf-licence) sed -i 's/\r$//' "$files/LICENSE.txt" ;;
  no-charset) sed -i '/charset=utf-8/d' "$page" ;;
  missing-heading) sed -i '0,/<h2 [^>]*>.*<\/h2>/{/<h2 [^>]*>.*<\/h2>/d}' "$page" ;;
  unembedded-picture) sed -i '0,/src="data:image\/png;base64,[^"]*"/s//src="docs\/question-box.png"/' "$page" ;;
  local-link) sed -i '0,/<\/h1>/s//<\/h1>\n<p><a href="README.md">English<\/a><\/p>/' "$page" ;;
  later-time) epoch=$((epoch + 2)) ;;  # zip stores times to two seconds
  *) echo "break-zip.sh: no way to break a zip called $how" >&2; exit 2 ;;
esac

# Named as the good one (its name gives the version) and stored as the
# release command stores it, so that only the break differs.
mkdir "$scratch/broken"
broken=$scratch/broken/$(basename "$good")
touch -d "@$epoch" "$files"/*
(cd "$files" && zip -X -q "$broken" ./*)
strip-nondeterminism --type zip --timestamp "$epoch" "$broken" >/dev/null
check=("$root/tests/release/zip-check.sh")
if [ "$how" = later-time ]; then
  check+=("$good" "$exe" "$root/README.zh-CN.md" "$broken")
else
  check+=("$broken" "$exe" "$root/README.zh-CN.md")
fi
exec bash "$root/tests/release/expect-refusal.sh" "$field" "${check[@]}"
