#!/usr/bin/env bash
# Builds and runs every benchmark under a private Xvfb: the mesh builders
# against their replay floor, whole frames against the replay floor and
# display lists, start-up against a bare SDL window, the real program as a
# whole process against a separate replay of its GL calls, against its
# default heap and other allocators, with a soak of its resident memory, and
# the Windows build under Wine against the Linux build, and the export of
# a large STL against the disk's speed. Each prints its
# ratios; none of them is a test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/ensure_packages.sh bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPINDORA_BENCH=ON -DSPINDORA_TESTS=OFF >/dev/null
cmake --build build-bench -j 6
run() { xvfb-run -a -s "-screen 0 1024x768x24" "$@"; }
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
# frame_bench has just recorded; it starts Xvfb servers of its own.
echo "== process_bench"
build-bench/bench/process_bench --calls="$calls"
# The program's CPU share windowed and minimized under a window manager,
# printed by the end-to-end test that checks that nothing is drawn minimized.
echo "== CPU share windowed and minimized (openbox)"
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j 6 --target e2e_tests spindora frame_counter
build/tests/e2e_tests --gtest_filter=Desktop.MinimizedNothingIsDrawnOrPresentedAndRestoringResumes |
  grep -F '[ figure ]'
# The Windows build under Wine against the Linux build; it starts its Xvfb,
# the Linux program and the Windows one by itself.
echo "== wine_frame_bench"
build-bench/bench/wine_frame_bench
