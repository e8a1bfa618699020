#!/usr/bin/env bash
# Builds what is missing and starts the viewer from the repository root,
# where it finds data/font.bmp and data/earth.bmp. Only the program is built:
# the tests (and GoogleTest) are left out.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure_packages.sh run
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPINDORA_TESTS=OFF >/dev/null
cmake --build build-run --target spindora
exec build-run/spindora
