#!/usr/bin/env bash
# A built tree stays built: configures it again, as every make target does, and fails unless
# ninja then finds nothing to compile or link (a file the configure rewrites with the same text
# would make every target that depends on it rebuild at each make).
#
#   check_up_to_date.sh <build dir>      (a Ninja build that has been built)
set -euo pipefail
build=$1

cmake -S "$(dirname "$0")/.." -B "$build" >/dev/null
work=$(ninja -C "$build" -n -d explain 2>&1)
if ! grep -qx "ninja: no work to do." <<<"$work"; then
  echo "FAILED: $build is out of date right after its build and a configure:" >&2
  echo "$work" >&2
  exit 1
fi
