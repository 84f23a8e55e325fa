#!/usr/bin/env bash
# Shows that a check can fail: runs it on something made to break it (a copy
# of the launcher, a release zip) and passes only when the check refuses it
# with a line naming the broken field.
#   expect-refusal.sh <field> <check script> <broken file> [<more arguments of the check>]
set -uo pipefail
field=$1 check=$2 broken=$3
output=$(bash "$check" "${@:3}")
status=$?
echo "what the check said of the broken copy:"
sed 's/^/    /' <<<"$output"
if [ "$status" -eq 0 ]; then
  echo "FAIL: the check accepted $broken"
  exit 1
fi
if ! grep -q "^FAIL: $field\b" <<<"$output"; then
  echo "FAIL: the check refused $broken, but not for $field"
  exit 1
fi
echo "refused, naming $field, as it should"
