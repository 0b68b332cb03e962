#!/usr/bin/env bash
# Runs every Google Benchmark program in a folder, one after another.
# Usage: run-benchmarks.sh <folder of benchmark programs> [benchmark arguments...]
set -euo pipefail
dir=$1
shift
status=0
shopt -s nullglob
for program in "$dir"/*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" "$@" || status=1
done
exit $status
