# Sourced: bound <NAME> prints one of tests/e2e/bounds.py's plain numbers,
# the seconds a script waits for something, read from its one line there
# ("NAME = <seconds>"), so that the scripts take every time limit from
# that file, also before Python is installed. A name without exactly one
# such line is a fault that names it: the caller's assignment fails.
#   seconds=$(bound APT_UPDATE_SECONDS)
bounds_file="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/e2e/bounds.py"

bound() {
  local found
  found=$(sed -n "s/^$1 = \([0-9][0-9]*\)\( *#.*\)\{0,1\}$/\1/p" "$bounds_file")
  case "$found" in
    "" | *[!0-9]*)
      echo "bounds.sh: $bounds_file has no one line \"$1 = <seconds>\"" >&2
      return 1
      ;;
  esac
  echo "$found"
}
