#!/usr/bin/env bash
# The main job: a whole calibration of one virtual display unit in a fresh working folder under
# the build, ending with its summary. calibrate's defaults are the run of `make run`: sRGB at
# 120 cd/m2, gamma 2.2, unit 1, 2 retry passes, no instrument noise, over the device side (the
# serial display simulator started for the run, display commands through libpavicom, every LUT
# image through drisklet, every colour through libsiltova). `--display vpanel` takes the direct
# road instead: the virtual panel's program on files, in about a second.
# A run that completes succeeds whatever its verdict (the summary line gives it); a run that
# breaks off (bad option, failing step) fails.
# Usage: run-main.sh <build folder> [calibrate options other than --folder...]
set -uo pipefail
build=${1:-build}
shift || true
work="$build/run/calibrate"
rm -rf "$work"
echo "working folder: $work (the report will be $work/CalibrationReport.html)"
"$build/bin/calibrate" --folder "$work" "$@"
status=$?
# 0: verdict PASS, 1: verdict FAIL; both are a completed calibration.
[ "$status" -le 1 ]
