#!/usr/bin/env bash
# The full endurance run: ten times the counts of the test suite's short soak
# (50 F1 switches, 50 modeler round trips of 20 clicks, 10,000 gallery
# frames, every toggle 100 times), under AddressSanitizer and LeakSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/ensure_packages.sh test
cmake -S . -B build-asan -G Ninja -DSPINDORA_SANITIZE=ON >/dev/null
cmake --build build-asan --target e2e_tests spindora frame_counter
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
swrast=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1 || true)
[[ -n "$swrast" ]] && export SPINDORA_E2E_PRELOAD="$(g++ -print-file-name=libasan.so) $swrast"
SPINDORA_SOAK_SCALE=${SPINDORA_SOAK_SCALE:-10} build-asan/tests/e2e_tests --gtest_filter='Soak.*'
