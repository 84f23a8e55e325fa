#!/usr/bin/env bash
# Shows that a check can fail: runs it on a copy of the launcher built to
# break it, and passes only when the check refuses that copy with a line
# naming the broken field.
#   expect-refusal.sh <field> <check script> <broken exe>
set -uo pipefail
field=$1 check=$2 exe=$3
output=$(bash "$check" "$exe")
status=$?
echo "what the check said of the broken copy:"
sed 's/^/    /' <<<"$output"
if [ "$status" -eq 0 ]; then
  echo "FAIL: the check accepted $exe"
  exit 1
fi
if ! grep -q "^FAIL: $field\b" <<<"$output"; then
  echo "FAIL: the check refused $exe, but not for $field"
  exit 1
fi
echo "refused, naming $field, as it should"
