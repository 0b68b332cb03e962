#!/usr/bin/env bash
# The main job: a whole calibration of one virtual display unit (sRGB at 120 cd/m2, gamma 2.2,
# unit 1, 2 retry passes) in a fresh working folder under the build, ending with its summary.
# A run that completes succeeds whatever its verdict (the summary line gives it); a run that
# breaks off (bad option, failing step) fails.
# Usage: run-main.sh <build folder> [more calibrate options...]
set -uo pipefail
build=${1:-build}
shift || true
work="$build/run/calibrate-srgb"
rm -rf "$work"
echo "working folder: $work (the report will be $work/CalibrationReport.html)"
"$build/bin/calibrate" --target srgb --luminance 120 --gamma 2.2 --unit 1 --retries 2 \
  --folder "$work" "$@"
status=$?
# 0: verdict PASS, 1: verdict FAIL; both are a completed calibration.
[ "$status" -le 1 ]
