#!/bin/bash
# Readings and modelled instrument time of default calibrations (sRGB at 120 cd/m2), per stage,
# with the final mean dE*ab: the figure table of tools/README.md.
#
#   tools/readings-figures.sh BUILD_DIR [--device]
#
# Runs the direct road for units 1 to 5, with and without instrument noise, and with --device
# also the device road for unit 1 (about 40 s each). One line per run: the stages'
# "readings, m:ss" from the device steps' instrument column, the total and the final mean.
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [--device]}
device=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

figures() {  # label, calibrate options...
  local label=$1; shift
  local folder="$work/run$RANDOM"
  "$build/bin/calibrate" "$@" --folder "$folder" >"$folder.out" 2>&1 || true
  local stages
  stages=$(awk '/^stage /{t=1; next} t && NF==0 {t=0} t && $0 !~ /^    / {
             n=$(NF-2); m=$NF; name=substr($0, 1, 14); sub(/ +$/, "", name);
             if (n != "0") printf "%s %s, %s | ", name, n, m }' "$folder.out")
  echo "$label | $stages$(grep '^instrument:' "$folder.out" | cut -d, -f1,2 | sed 's/ of instrument time (model)//') |" \
       "final mean $(grep '^calibration:' "$folder.out" | sed 's/.*mean [0-9.]* -> \([0-9.]*\).*/\1/')"
}

for unit in 1 2 3 4 5; do
  figures "direct, unit $unit" --display vpanel --unit "$unit"
  figures "direct, unit $unit, noise" --display vpanel --unit "$unit" --noise
done
if [ "$device" = "--device" ]; then
  figures "device, unit 1" --display sim --unit 1
  figures "device, unit 1, noise" --display sim --unit 1 --noise
fi
