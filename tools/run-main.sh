#!/usr/bin/env bash
# The main job: a whole calibration of one virtual display unit (sRGB at 120 cd/m2, gamma 2.2,
# unit 1, 2 retry passes) in a fresh working folder under the build, ending with its summary.
# Usage: run-main.sh <build folder> [calibrate options...]
set -euo pipefail
build=${1:-build}
shift || true
work="$build/run/calibrate-srgb"
rm -rf "$work"
echo "working folder: $work (the report will be $work/CalibrationReport.html)"
exec "$build/bin/calibrate" --target srgb --luminance 120 --gamma 2.2 --unit 1 --retries 2 \
  --folder "$work" "$@"
