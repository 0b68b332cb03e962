#!/usr/bin/env bash
# The main job: a whole calibration of one virtual display unit in a working folder of its own
# under the build, ending with its summary. calibrate's defaults are the run of `make run`: sRGB
# at 120 cd/m2, gamma 2.2, unit 1, 2 retry passes, no instrument noise, over the device side (the
# serial display simulator started for the run, display commands through libpavicom, every LUT
# image through drisklet, every colour through libsiltova). `--display vpanel` takes the direct
# road instead: the virtual panel's program on files, in about a second.
# Each run gets the folder <build>/run/calibrate-<date>-<time> (a suffix -2, -3, ... when one of
# that second exists), taken with mkdir so that runs side by side never share one; the link
# <build>/run/latest points at the run going on or the last one. Earlier runs are never touched; a run
# refused at its command line leaves no folder behind. calibrate prints the folder's path once it
# has accepted the options.
# A run that completes succeeds whatever its verdict (the summary line gives it); a run that
# breaks off (bad option, failing step) fails.
# Usage: run-main.sh <build folder> [calibrate options other than --folder...]
set -uo pipefail
build=${1:-build}
shift || true
for option in "$@"; do
  if [ "$option" = "--folder" ]; then
    echo "run-main.sh: the working folder is the run's own under $build/run; run build/bin/calibrate for --folder" >&2
    exit 2
  fi
done
runs="$build/run"
mkdir -p "$runs" || exit 1
stamp=$(date +%Y%m%d-%H%M%S)
work="$runs/calibrate-$stamp"
n=2
until mkdir "$work" 2>/dev/null; do
  [ -d "$runs" ] || exit 1
  work="$runs/calibrate-$stamp-$n"
  n=$((n + 1))
done
previous=$(readlink "$runs/latest" 2>/dev/null || true)
ln -sfn "$(basename "$work")" "$runs/latest"
"$build/bin/calibrate" --folder "$work" "$@"
status=$?
if [ "$status" -eq 2 ]; then  # the command line was refused: nothing was written there
  rmdir "$work" 2>/dev/null
  if [ -n "$previous" ]; then ln -sfn "$previous" "$runs/latest"; else rm -f "$runs/latest"; fi
fi
# 0: verdict PASS, 1: verdict FAIL; both are a completed calibration.
[ "$status" -le 1 ]
