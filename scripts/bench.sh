#!/usr/bin/env bash
# Builds and runs every benchmark under a private Xvfb: the mesh builders
# against their replay floor, whole frames against the replay floor and
# display lists, and start-up against a bare SDL window. Each prints its
# ratios; none of them is a test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/ensure_packages.sh bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPINDORA_BENCH=ON -DSPINDORA_TESTS=OFF >/dev/null
cmake --build build-bench
run() { xvfb-run -a -s "-screen 0 1024x768x24" "$@"; }
for bench in mesh_bench frame_bench startup_bench; do
  echo "== $bench"
  run "build-bench/bench/$bench"
done
