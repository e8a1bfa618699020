#!/usr/bin/env bash
# Checks that the program's includes follow the order of its folders
# (scripts/check_includes.sh), then:
# Builds and runs every test: unit and call-level tests on the fakes, the
# end-to-end tests of the real program under Xvfb, the web page in chromium
# and Firefox against the same program's pictures, all of them again built
# with AddressSanitizer and UndefinedBehaviorSanitizer, and a bounded run of
# the fuzzers of the BMP and curve-file readers. Set FUZZ_SECONDS to change
# each one's fuzzing time.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

echo "== include order"
scripts/check_includes.sh

scripts/ensure_packages.sh test

echo "== desktop entry"
# Any error or hint fails: the entry must be clean.
hints=$(desktop-file-validate packaging/spindora.desktop 2>&1) || { echo "$hints"; exit 1; }
[[ -z $hints ]] || { echo "$hints"; exit 1; }

echo "== curve file type"
# The shared-mime-info entry must build a clean database that maps the
# extension and the first line to the type the desktop entry opens.
xmllint --noout packaging/spindora-curve.xml
data=$(mktemp -d)
mime=$data/mime
mkdir -p "$mime/packages"
cp packaging/spindora-curve.xml "$mime/packages/spindora.xml"
warnings=$(XDG_DATA_DIRS=$data update-mime-database "$mime" 2>&1) || { echo "$warnings"; exit 1; }
[[ -z $warnings ]] || { echo "$warnings"; exit 1; }
grep -q '^50:application/x-spindora-curve:\*\.spdcurve$' "$mime/globs2"
grep -qx 'application/x-spindora-curve' "$mime/types"
grep -qx 'MimeType=application/x-spindora-curve;' packaging/spindora.desktop
grep -q '^Exec=spindora %f$' packaging/spindora.desktop
rm -rf "$data"

jobs=$(nproc)
[[ $jobs -gt 8 ]] && jobs=8

echo "== normal build"
cmake -S . -B build -G Ninja -DSPINDORA_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest -j "$jobs" --output-on-failure -LE wine)
# The Windows program under Wine, each test once like every other test.
(cd build && ctest -j "$jobs" --output-on-failure -L wine)

echo "== web page in chromium and Firefox"
# The page built with emscripten, driven in headless chromium and in Firefox
# ESR on an Xvfb, its pictures compared with those of the program just built.
tests/web/run.sh build

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build"
cmake -S . -B build-asan -G Ninja -DSPINDORA_WERROR=ON -DSPINDORA_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:strict_string_checks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Mesa unloads its driver before the leak check; preloaded, the driver's own
# allocations keep their names and its suppressions apply.
# The sanitizer runtime must still come first.
swrast=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1 || true)
asan_runtime=$(g++ -print-file-name=libasan.so)
[[ -n "$swrast" ]] && export SPINDORA_E2E_PRELOAD="$asan_runtime $swrast"
(cd build-asan && ctest -j "$jobs" --output-on-failure)
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS SPINDORA_E2E_PRELOAD

echo "== fuzzing the BMP and curve-file readers"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSPINDORA_FUZZ=ON -DSPINDORA_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target bmp_fuzz curve_fuzz
# Each reader is fuzzed for FUZZ_SECONDS, from a copy of its seed corpus,
# with inputs up to one byte past 1 MiB: past the largest curve file the
# reader takes, which has room for far more than its 10,000 points; the BMP
# reader gets inputs as large. The curve reader's limits are seeded, with
# seeds made here rather than kept: 10,000 points and 10,001, and the
# 10,000 padded with blank lines to 1 MiB and to one byte more.
curve_points() {
  printf 'spindora-curve 1\nbezier\n'
  seq 0 $(($1 - 1)) | awk '{ print $1 % 800, $1 % 600 }'
}
fuzz() {
  local target=$1 seeds=$2 corpus size
  corpus=$(mktemp -d)
  cp "$seeds"/* "$corpus"/
  if [[ $target == curve_fuzz ]]; then
    curve_points 10000 >"$corpus/points-10000"
    curve_points 10001 >"$corpus/points-10001"
    for size in 1048576 1048577; do
      { cat "$corpus/points-10000"; head -c $((size - $(stat -c %s "$corpus/points-10000"))) /dev/zero | tr '\0' '\n'; } \
        >"$corpus/bytes-$size"
    done
  fi
  ASAN_OPTIONS=allocator_may_return_null=1 "build-fuzz/tests/fuzz/$target" -max_total_time="${FUZZ_SECONDS:-60}" \
    -max_len=1048577 -rss_limit_mb=2048 -print_final_stats=1 "$corpus"
  rm -rf "$corpus"
}
fuzz bmp_fuzz tests/fuzz/corpus
fuzz curve_fuzz tests/fuzz/curve_corpus
echo "== all tests passed"
