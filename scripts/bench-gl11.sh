#!/usr/bin/env bash
# The GL 1.1 layer's frame time against Mesa's desktop GL: each of the
# program's frames drawn off-screen on the same llvmpipe by the two picture
# renderers of the tests, in alternating runs, and the median over the rounds
# of each one's median frame time, with the median and quartiles of the
# rounds' ratios.
#   scripts/bench-gl11.sh [BUILD_DIR] [ROUNDS] [FRAMES]
set -euo pipefail
build=${1:-build}
rounds=${2:-7}
frames=${3:-100}
bin=$build/tests/gl11
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for round in $(seq "$rounds"); do
  # The order alternates, so that a drift of the machine falls on both.
  if (( round % 2 )); then order=(reference layer); else order=(layer reference); fi
  for side in "${order[@]}"; do
    "$bin/gl11_${side}_pictures" "$out/pictures" --time="$frames" >>"$out/$side.txt"
  done
done
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# "1.023 (0.991-1.047)": the median and quartiles of the values on stdin.
spread() {
  sort -n | awk '{ v[NR] = $1 }
    function q(p,  at, i) { at = p * (NR - 1) + 1; i = int(at); return (i >= NR) ? v[NR] : v[i] + (at - i) * (v[i + 1] - v[i]) }
    END { printf "%.3f (%.3f-%.3f)", q(0.5), q(0.25), q(0.75) }'
}
echo "$rounds rounds of $frames frames per side, LP_NUM_THREADS=${LP_NUM_THREADS:-(unset)}; ms: medians of the"
echo "rounds' medians; ratio: layer / desktop, median (quartiles) of the rounds' ratios"
printf '%-24s %12s %12s %22s\n' frame "desktop ms" "layer ms" "ratio"
for name in $(awk '{ print $1 }' "$out/reference.txt" | awk '!seen[$0]++'); do
  ref=$(awk -v n="$name" '$1 == n { print $2 }' "$out/reference.txt" | median)
  layer=$(awk -v n="$name" '$1 == n { print $2 }' "$out/layer.txt" | median)
  # The k-th line of a frame in each file is its round k.
  ratios=$(paste <(awk -v n="$name" '$1 == n { print $2 }' "$out/reference.txt") \
                 <(awk -v n="$name" '$1 == n { print $2 }' "$out/layer.txt") | awk '{ print $2 / $1 }' | spread)
  printf '%-24s %12.3f %12.3f %22s\n' "$name" "$ref" "$layer" "$ratios"
done
