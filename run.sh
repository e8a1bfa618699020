#!/usr/bin/env bash
# Builds what is missing and starts the viewer from the repository root,
# where it finds data/font.bmp and data/earth.bmp.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure_packages.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target spindora
exec build/spindora
