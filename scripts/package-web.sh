#!/usr/bin/env bash
# Builds the web page with emscripten and puts it in dist/web/ (or the folder
# given): index.html, spindora.js, spindora.wasm and spindora.data (the
# program's data/ folder), spindora.svg (its icon), manifest.webmanifest and
# sw.js (installable, and offline once visited), and fflate.js (the zip writer the page's downloads
# use, from npm at the version tests/web's lockfile pins). Any static web
# server can serve that folder; each file also has a .gz and a .br copy.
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
page_files=(index.html spindora.js spindora.wasm spindora.data fflate.js spindora.svg manifest.webmanifest sw.js)
for file in "${page_files[@]}"; do rm -f "$out/$file" "$out/$file.gz" "$out/$file.br"; done
cp "$root/web/index.html" "$root/web/manifest.webmanifest" "$root/web/sw.js" "$out"/
cp "$build/spindora.js" "$build/spindora.wasm" "$build/spindora.data" "$out"/
cp "$root/packaging/spindora.svg" "$out/spindora.svg"
cp "$fflate/umd/index.js" "$out/fflate.js"
# Compressed copies beside each file, for a server that sends them with
# Content-Encoding (scripts/serve-web.sh does); node's zlib makes both.
(cd "$out" && node -e '
  const fs = require("fs"), zlib = require("zlib");
  for (const file of process.argv.slice(1)) {
    const bytes = fs.readFileSync(file);
    fs.writeFileSync(file + ".gz", zlib.gzipSync(bytes, {level: 9}));
    fs.writeFileSync(file + ".br", zlib.brotliCompressSync(bytes, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11}}));
  }' "${page_files[@]}")
echo "The page is in $out: $(cd "$out" && du -cb "${page_files[@]}" | tail -n 1 | cut -f 1) bytes," \
  "$(cd "$out" && du -cb "${page_files[@]/%/.br}" | tail -n 1 | cut -f 1) as brotli"
