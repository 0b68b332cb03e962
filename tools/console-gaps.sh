#!/usr/bin/env bash
# Time-stamps every line a command prints (standard output and error together, as a log or a
# pipe sees them: not a terminal) and reports the longest silence between two lines, from the
# start to the first line and from the last line to the end included. Fails when it is longer
# than the limit. For checking that `make run` never goes quiet:
#   tools/console-gaps.sh 2 ./tools/run-main.sh build
# Usage: console-gaps.sh <limit in seconds> <command> [arguments...]
# The time-stamped lines are kept in the file named by GAPS_LOG, when set.
set -uo pipefail
limit=${1:?usage: console-gaps.sh <limit seconds> <command> [arguments...]}
shift
log=${GAPS_LOG:-/dev/null}
now_us() { local t=${EPOCHREALTIME/[.,]/}; echo "$t"; }
start=$(now_us)
last=$start
worst=0
worst_line="(the first line)"
: > "$log"
while IFS= read -r line || [ -n "$line" ]; do
  t=$(now_us)
  gap=$((t - last))
  if [ "$gap" -gt "$worst" ]; then worst=$gap; worst_line=$line; fi
  printf '%d.%06d %s\n' $(((t - start) / 1000000)) $(((t - start) % 1000000)) "$line" >> "$log"
  last=$t
done < <("$@" 2>&1)
t=$(now_us)
if [ $((t - last)) -gt "$worst" ]; then worst=$((t - last)); worst_line="(the end)"; fi
seconds=$(printf '%d.%03d' $((worst / 1000000)) $((worst % 1000000 / 1000)))
echo "longest silence: $seconds s, before: $worst_line"
limit_us=$(awk -v s="$limit" 'BEGIN { printf "%d", s * 1000000 }')
[ "$worst" -le "$limit_us" ]
