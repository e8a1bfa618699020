#!/usr/bin/env bash
# Builds the web page with emscripten and puts it in dist/web/ (or the folder
# given): index.html, spindora.js, spindora.wasm and spindora.data (the
# program's data/ folder). Any static web server can serve that folder.
#   scripts/package-web.sh [OUTPUT_DIR]
# SPINDORA_WEB_BUILD names the build folder (default build-web).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${1:-dist/web}
build=${SPINDORA_WEB_BUILD:-build-web}

scripts/ensure_packages.sh web
# emscripten's JavaScript optimizer needs acorn, which Debian keeps in its
# own node folder.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

emcmake cmake -S . -B "$build" -G Ninja -DSPINDORA_PLATFORM=web -DCMAKE_BUILD_TYPE=Release \
  -DSPINDORA_WERROR=ON >/dev/null
cmake --build "$build" -j "${SPINDORA_JOBS:-4}"

mkdir -p "$out"
rm -f "$out"/index.html "$out"/spindora.js "$out"/spindora.wasm "$out"/spindora.data
cp "$root/web/index.html" "$build/spindora.js" "$build/spindora.wasm" "$build/spindora.data" "$out"/
echo "The page is in $out: $(du -cb "$out"/* | tail -n 1 | cut -f 1) bytes"
