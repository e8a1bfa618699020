#!/usr/bin/env bash
# The print export's figures for the nine surfaces: facets, export time and
# peak memory (GNU time) at the default tolerance and at 0.01 mm, and
# PrusaSlicer's print time estimate (default printer profile) at the default.
#   scripts/print-figures.sh [BUILD_DIR]
set -euo pipefail
spindora=${1:-build}/spindora
work=$(mktemp -d /tmp/spindora-figures-XXXXXX)
trap 'rm -rf "$work"' EXIT
printf '%-8s %9s %8s %8s | %9s %8s %8s | %s\n' surface facets s KB "facets@.01" s KB "PrusaSlicer estimate"
for kind in 1 2 3 4 5 6 7 8 9; do
  row=()
  for tolerance in 0.05 0.01; do
    /usr/bin/time -f '%e %M' -o "$work/time" "$spindora" --export "$work/s.stl" --surface "$kind" \
      --tolerance "$tolerance"
    facets=$(od -An -tu4 -j80 -N4 "$work/s.stl" | tr -d ' ')
    read -r seconds kilobytes < "$work/time"
    row+=("$facets" "$seconds" "$kilobytes")
    [[ $tolerance == 0.05 ]] && cp "$work/s.stl" "$work/default.stl"
  done
  prusa-slicer --export-gcode "$work/default.stl" -o "$work/s.gcode" > /dev/null 2>&1
  estimate=$(sed -n 's/^; estimated printing time (normal mode) = //p' "$work/s.gcode")
  printf '%-8s %9s %8s %8s | %9s %8s %8s | %s\n' "$kind" "${row[@]}" "$estimate"
done
