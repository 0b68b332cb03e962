#!/usr/bin/env bash
# Runs every libFuzzer program in a folder for a bounded time, each from its seed corpus
# (<subsystem>/fuzz/seeds/<program name>/ in the source tree, when there is one). A file
# <subsystem>/fuzz/<program name>.options beside the seeds may hold further libFuzzer flags
# for that program (one line; they come after the defaults and so override them).
# Usage: run-fuzzers.sh <folder of fuzz programs> <seconds per program>
set -euo pipefail
dir=$1
seconds=$2
src=$(cd "$(dirname "$0")/.." && pwd)
status=0
shopt -s nullglob
for fuzzer in "$dir"/*; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  corpus=$(mktemp -d)
  seeds=$(find "$src" -path "*/fuzz/seeds/$name" -type d -not -path "*/build*" | head -n 1)
  options=()
  if [ -n "$seeds" ] && [ -f "$seeds/../../$name.options" ]; then
    read -r -a options < "$seeds/../../$name.options"
  fi
  echo "== $name: ${seconds}s"
  if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 ${options[@]+"${options[@]}"} "$corpus" ${seeds:+"$seeds"}; then
    echo "== $name found a fault"
    status=1
  fi
  rm -rf "$corpus"
done
exit $status
