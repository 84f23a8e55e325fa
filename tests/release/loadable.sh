#!/usr/bin/env bash
# Checks what decides whether a Windows version will load the 32-bit release
# exe at all: a PE32 GUI image whose operating-system and subsystem versions
# allow Windows XP SP3 (5.1), importing exactly the functions listed below.
# A new system call is a decision: add it here, once it is known to be on
# every Windows the launcher is meant for. Prints "FAIL: <field> ..." for
# each fault and exits non-zero when there is one.
#   loadable.sh <launcher.exe>
set -uo pipefail
exe=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# Every function the launcher imports, by DLL, as objdump names them; each is
# in Windows XP SP3 and in every later Windows.
expected_imports="KERNEL32.dll ExitProcess
KERNEL32.dll FindClose
KERNEL32.dll FindFirstFileA
KERNEL32.dll FormatMessageA
KERNEL32.dll GetModuleFileNameA
KERNEL32.dll GlobalAlloc
KERNEL32.dll GlobalFree
KERNEL32.dll GlobalLock
KERNEL32.dll GlobalUnlock
KERNEL32.dll IsDBCSLeadByte
KERNEL32.dll RaiseException
KERNEL32.dll SetUnhandledExceptionFilter
KERNEL32.dll UnhandledExceptionFilter
SHELL32.dll ShellExecuteA
USER32.dll CloseClipboard
USER32.dll CreateWindowExA
USER32.dll DestroyWindow
USER32.dll EmptyClipboard
USER32.dll GetSystemMetrics
USER32.dll MessageBoxA
USER32.dll OpenClipboard
USER32.dll SetClipboardData
msvcrt.dll strlen"

headers=$(i686-w64-mingw32-objdump -p "$exe") || { echo "FAIL: objdump cannot read $exe"; exit 1; }

grep -q 'file format pei-i386' <<<"$headers" && pass "PE32 (pei-i386)" || fail "format: not pei-i386"
grep -Eq '^Subsystem[[:space:]]+00000002' <<<"$headers" && pass "GUI subsystem" ||
  fail "Subsystem: not Windows GUI"

# A loader refuses an image that asks for a newer system than itself.
field() { awk -v name="$1" '$1 == name {print $2}' <<<"$headers"; }
for kind in OSystem Subsystem; do
  major=$(field "Major${kind}Version") minor=$(field "Minor${kind}Version")
  if [ -z "$major" ] || [ -z "$minor" ]; then
    fail "${kind}Version: not found"
  elif [ "$major" -lt 5 ] || { [ "$major" -eq 5 ] && [ "$minor" -le 1 ]; }; then
    pass "${kind}Version $major.$minor (Windows XP SP3 is 5.1)"
  else
    fail "${kind}Version $major.$minor: newer than Windows XP SP3 (5.1)"
  fi
done

# objdump lists each DLL, then its functions as "hint-rva hint name".
imports=$(awk '/DLL Name:/ {dll = $3; next}
               dll != "" && NF == 3 && $1 ~ /^[0-9a-f]+$/ {print dll, $3}
               /^$/ {dll = ""}' <<<"$headers" | LC_ALL=C sort)
expected=$(LC_ALL=C sort <<<"$expected_imports")
if [ "$imports" = "$expected" ]; then
  pass "imports exactly the $(wc -l <<<"$expected") listed functions"
else
  while read -r line; do [ -n "$line" ] && fail "imports: $line is not in the list"; done \
    < <(LC_ALL=C comm -13 <(echo "$expected") <(echo "$imports"))
  while read -r line; do [ -n "$line" ] && fail "imports: $line is listed but not imported"; done \
    < <(LC_ALL=C comm -23 <(echo "$expected") <(echo "$imports"))
fi

exit $((failures > 0))
