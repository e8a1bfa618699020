#!/usr/bin/env bash
# Builds and runs every benchmark: the mesh builders against their replay
# floor, whole frames against the replay floor, display lists, vertex arrays
# and a clear-and-swap frame, the check that a wrong dump fails every
# picture comparison, the export of a large STL against the disk, the print
# export against the uniform grid, start-up against a bare SDL window, the
# real program as a whole process against separate replays of its GL calls,
# its default heap and other allocators, with a soak of its resident memory,
# the CPU share windowed and minimized, the Windows build under Wine against
# the Linux build, the GL 1.1 layer against desktop GL, and the web page
# against a three.js page of the same gallery. Each prints its figures; none
# of them is a test.
#
#   scripts/bench.sh            # prints every section
#   scripts/bench.sh --report   # the same, and writes docs/benchmarks.md
#
# Every section is one `section NAME COMMAND...` line below: it prints its
# heading and the load average before and after, runs under a deadline
# (BENCH_DEADLINE seconds, default 1800; a section that misses it, or
# fails, fails the whole run), and with --report its output goes into the
# report as printed, under its name. A new section needs nothing more.
#
# llvmpipe runs LP_NUM_THREADS=2 rasterizer threads here unless the caller
# sets it (LP_NUM_THREADS=0 rasterizes in the drawing thread): its default,
# a thread per core, makes the figures follow the load that other work puts
# on the machine. BENCH_CORES (a taskset list, e.g. 4-7) pins every
# benchmark to those cores; unset, they run where the system puts them.
# Frames are unpaced (SPINDORA_SWAP_INTERVAL=0): the benchmarks time drawing,
# not the display's refresh.
set -euo pipefail
report=
if [[ ${1:-} == --report ]]; then report=1; fi
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
export SPINDORA_SWAP_INTERVAL=0
deadline="${BENCH_DEADLINE:-1800}"
cores="${BENCH_CORES:-}"
cd "$(dirname "$0")/.."
load() { cut -d' ' -f1-3 /proc/loadavg; }
started=$(date -u '+%Y-%m-%d %H:%M UTC')
start_seconds=$SECONDS
load_at_start=$(load)
# The commit measured (the report itself aside).
commit=$(git rev-parse --short HEAD)
if [[ -n $(git status --porcelain --untracked-files=no -- . ':!docs/benchmarks.md') ]]; then
  commit="$commit (with uncommitted changes)"
fi
echo "== $(nproc) cores, LP_NUM_THREADS=$LP_NUM_THREADS, cores: ${cores:-any}, load average: $load_at_start"

scripts/ensure_packages.sh bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPINDORA_BENCH=ON -DSPINDORA_TESTS=OFF >/dev/null
cmake --build build-bench -j 4
# The CPU share and the GL 1.1 layer are measured by programs of the test
# build.
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j 4 --target e2e_tests spindora frame_counter gl11_reference_pictures gl11_layer_pictures

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
calls="$out/calls"
mkdir -p "$calls"
sections=()

# section NAME COMMAND...: one benchmark, as described at the top.
section() {
  local name=$1
  shift
  local n=${#sections[@]}
  sections+=("$name")
  local before after began status=0
  before=$(load)
  began=$SECONDS
  echo
  echo "== $name (load average before: $before)"
  local pin=() f
  if [[ -n $cores ]]; then pin=(taskset -c "$cores"); fi
  # The command may be a function of this script: the deadline's shell gets
  # them all. timeout takes the whole process group down at the deadline.
  for f in $(compgen -A function); do export -f "$f"; done
  set +e
  timeout --kill-after=30 "$deadline" "${pin[@]}" bash -c '"$@"' section "$@" 2>&1 | tee "$out/$n.txt"
  status=${PIPESTATUS[0]}
  set -e
  after=$(load)
  printf '%s\n' "$before" "$after" "$((SECONDS - began))" >"$out/$n.meta"
  echo "== $name: load average after: $after; $((SECONDS - began)) s"
  if ((status != 0)); then
    if ((status == 124 || status == 137)); then
      echo "bench.sh: $name: missed its deadline of $deadline s" >&2
    else
      echo "bench.sh: $name: failed (exit status $status)" >&2
    fi
    exit 1
  fi
}

# xvfb-run -a takes the first free display number from 99 on; two of them
# started at once on a shared machine can both take it, and the second
# program then finds no display. Each run here starts its search elsewhere.
run() { xvfb-run -a -n "$((200 + RANDOM % 700))" -s "-screen 0 1024x768x24" "$@"; }

section "mesh_bench" run build-bench/bench/mesh_bench

section "frame_bench" run build-bench/bench/frame_bench --dump="$calls"

# frame_bench's and process_bench's picture comparisons, nothing timed: the
# dump just made passes, and a dump of other configurations' calls fails
# every form of every configuration.
section "picture check: a wrong dump fails every form" bench/check_wrong_dump.sh build-bench "$calls"

section "export_bench" build-bench/bench/export_bench

# The print export at its defaults: facets against the uniform grid that
# meets the same tolerance, the largest error measured apart from the
# sampler; then each surface's facets, time and peak memory at 0.05 and
# 0.01 mm and PrusaSlicer's print time estimate.
section "print_bench" build-bench/bench/print_bench
section "print figures (print-figures.sh)" scripts/print-figures.sh build-bench

# It starts an Xvfb for each side itself.
section "startup_bench" build-bench/bench/startup_bench

# The whole program as a process, against a replay of the GL calls that
# frame_bench has just recorded (as recorded, as display lists, as vertex
# arrays, and a clear-and-swap frame); it starts Xvfb servers of its own and
# fails if a side draws another picture than the program.
section "process_bench" build-bench/bench/process_bench --calls="$calls"

# The program's CPU share windowed and minimized under a window manager,
# printed by the end-to-end test that checks that nothing is drawn minimized.
cpu_share() {
  build/tests/e2e_tests --gtest_filter=Desktop.MinimizedNothingIsDrawnOrPresentedAndRestoringResumes |
    grep -F '[ figure ]'
}
section "CPU share windowed and minimized (openbox)" cpu_share

# The Windows build under Wine against the Linux build; it starts its Xvfb,
# the Linux program and the Windows one by itself.
section "wine_frame_bench" build-bench/bench/wine_frame_bench

section "GL 1.1 layer against desktop GL (bench-gl11.sh)" scripts/bench-gl11.sh build

# The web page against a three.js page of the same gallery in one chromium
# (headless, SwiftShader), measured in turn (tests/web/three_bench.mjs):
# shown frames per second and the CPU of all the browser's processes per
# shown frame, lit, animated and still.
web_three_bench() {
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
  scripts/package-web.sh build-bench/web-page >/dev/null
  node tests/web/three_bench.mjs build-bench/web-page data
}
section "web_three_bench" web_three_bench

load_at_end=$(load)
echo
echo "== done in $((SECONDS - start_seconds)) s; load average: $load_at_end"

if [[ -n $report ]]; then
  {
    echo "# Benchmarks"
    echo
    echo "Written by \`scripts/bench.sh --report\`; every figure is printed by the"
    echo "benchmark named above it, as it printed it: medians over the rounds and,"
    echo "for ratios, the median (lower-upper quartile) of the rounds' ratios."
    echo
    echo "| | |"
    echo "|---|---|"
    echo "| run | $started, $((SECONDS - start_seconds)) s |"
    echo "| commit | $commit |"
    echo "| machine | $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')), shared with other work |"
    echo "| GL | Mesa llvmpipe under Xvfb (frame_bench prints the renderer) |"
    echo "| cores used | ${cores:-any (not pinned)} |"
    echo "| LP_NUM_THREADS | $LP_NUM_THREADS |"
    echo "| SPINDORA_SWAP_INTERVAL | $SPINDORA_SWAP_INTERVAL |"
    echo "| load average (1, 5, 15 min) | before $load_at_start, after $load_at_end |"
    for n in "${!sections[@]}"; do
      mapfile -t meta <"$out/$n.meta"
      echo
      echo "## ${sections[$n]}"
      echo
      echo "Load average before ${meta[0]}, after ${meta[1]}; ${meta[2]} s."
      echo
      echo '```'
      cat "$out/$n.txt"
      echo '```'
    done
  } >docs/benchmarks.md
  echo "== docs/benchmarks.md written"
fi
