#!/usr/bin/env bash
# Builds and runs every benchmark under a private Xvfb: the mesh builders
# against their replay floor, whole frames against the replay floor, display
# lists and vertex arrays, start-up against a bare SDL window, the real program as a
# whole process against a separate replay of its GL calls, against its
# default heap and other allocators, with a soak of its resident memory, and
# the Windows build under Wine against the Linux build, the export of
# a large STL against the disk's speed, and the web page against a three.js
# page of the same gallery. Each prints its
# ratios; none of them is a test.
#
# llvmpipe runs LP_NUM_THREADS=2 rasterizer threads here unless the caller
# sets it (LP_NUM_THREADS=0 rasterizes in the drawing thread): its default,
# a thread per core, makes the figures follow the load that other work puts
# on the machine. Every benchmark prints the setting it ran with.
set -euo pipefail
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
# Frames unpaced: the benchmarks measure the program, not the display.
export SPINDORA_SWAP_INTERVAL=0
echo "== $(nproc) cores, LP_NUM_THREADS=$LP_NUM_THREADS, load average: $(cut -d' ' -f1-3 /proc/loadavg)"
cd "$(dirname "$0")/.."
scripts/ensure_packages.sh bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPINDORA_BENCH=ON -DSPINDORA_TESTS=OFF >/dev/null
cmake --build build-bench -j 4
# xvfb-run -a takes the first free display number from 99 on; two of them
# started at once on a shared machine can both take it, and the second
# program then finds no display. Each run here starts its search elsewhere.
run() { xvfb-run -a -n "$((200 + RANDOM % 700))" -s "-screen 0 1024x768x24" "$@"; }
calls=$(mktemp -d)
trap 'rm -rf "$calls"' EXIT
echo "== mesh_bench"
run build-bench/bench/mesh_bench
echo "== frame_bench"
run build-bench/bench/frame_bench --dump="$calls"
echo "== export_bench"
build-bench/bench/export_bench
echo "== startup_bench"
run build-bench/bench/startup_bench
# The whole program as a process, against a replay of the GL calls that
# frame_bench has just recorded (as recorded, as display lists and as vertex
# arrays); it starts Xvfb servers of its own and fails if a replay draws
# another picture than the program.
echo "== process_bench"
build-bench/bench/process_bench --calls="$calls"
# The program's CPU share windowed and minimized under a window manager,
# printed by the end-to-end test that checks that nothing is drawn minimized.
echo "== CPU share windowed and minimized (openbox)"
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j 4 --target e2e_tests spindora frame_counter
build/tests/e2e_tests --gtest_filter=Desktop.MinimizedNothingIsDrawnOrPresentedAndRestoringResumes |
  grep -F '[ figure ]'
# The Windows build under Wine against the Linux build; it starts its Xvfb,
# the Linux program and the Windows one by itself.
echo "== wine_frame_bench"
build-bench/bench/wine_frame_bench
# The web page against a three.js page of the same gallery in one chromium
# (headless, SwiftShader), measured in turn (tests/web/three_bench.mjs):
# shown frames per second and the CPU of all the browser's processes per
# shown frame, lit, animated and still.
echo "== web_three_bench"
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
scripts/package-web.sh build-bench/web-page >/dev/null
node tests/web/three_bench.mjs build-bench/web-page data
echo "== done; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
