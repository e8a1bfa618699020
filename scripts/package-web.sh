#!/usr/bin/env bash
# Builds the web page with emscripten and puts it in dist/web/ (or the folder
# given): index.html, spindora.js, spindora.wasm and spindora.data (the
# program's data/ folder), spindora.svg (its icon), and fflate.js (the zip writer the page's downloads
# use, from npm at the version tests/web's lockfile pins). Any static web
# server can serve that folder.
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

fflate=tests/web/node_modules/fflate
if [ "$(node -p "require('./$fflate/package.json').version" 2>/dev/null)" != \
     "$(node -p "require('./tests/web/package-lock.json').packages['node_modules/fflate'].version")" ]; then
  command -v npm >/dev/null 2>&1 || scripts/ensure_packages.sh npm
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi

mkdir -p "$out"
rm -f "$out"/index.html "$out"/spindora.js "$out"/spindora.wasm "$out"/spindora.data "$out"/fflate.js \
  "$out"/spindora.svg
cp "$root/web/index.html" "$build/spindora.js" "$build/spindora.wasm" "$build/spindora.data" "$out"/
cp "$root/packaging/spindora.svg" "$out/spindora.svg"
cp "$fflate/umd/index.js" "$out/fflate.js"
echo "The page is in $out: $(du -cb "$out"/* | tail -n 1 | cut -f 1) bytes"
