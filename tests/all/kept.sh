#!/usr/bin/env bash
# Runs a test's command with its output, standard output and error
# together, kept whole in a file of its own (the first argument) as well as
# given to CTest, which prints a failing test's whole; exits as the command
# did.
#   kept.sh <output file> <command>...
set -o pipefail
output=$1
shift
mkdir -p "$(dirname "$output")"
"$@" 2>&1 </dev/null | tee "$output"
