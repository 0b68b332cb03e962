#!/usr/bin/env bash
# The main job: target generation (mode 1) for the sample request in samples/target-srgb
# (custom primaries = sRGB, D65 white, 120 cd/m2), in a fresh working folder under the build.
# Usage: run-main.sh <build folder>
set -euo pipefail
build=${1:-build}
src=$(cd "$(dirname "$0")/.." && pwd)
work="$build/run/target-srgb"
rm -rf "$work"
mkdir -p "$work"
cp "$src/samples/target-srgb/TargetInfomation.txt" "$work/"
echo "working folder: $work"
out=$("$build/bin/zentrup" 1 "$(cd "$work" && pwd)")
code=$(printf '%s\n' "$out" | awk 'found { print; exit } /^ResultCode$/ { found = 1 }')
echo "zentrup mode 1 result: $code"
for f in Target3D.txt TargetEva.txt; do
  [ -f "$work/$f" ] && echo "wrote $f: $(wc -l < "$work/$f") lines, white = $(tail -n 1 "$work/$f")"
done
[ "$code" = "0" ]
