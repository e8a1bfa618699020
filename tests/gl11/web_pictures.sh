#!/usr/bin/env bash
# Draws the GL 1.1 layer's pictures in headless Chromium (WebGL 1 through
# ANGLE on SwiftShader) and prints, per picture, how far it is from desktop
# GL's picture of the same frame in a native build (run ctest -L gl11 there
# first). A measurement, not a test: the page's own tests are the judge.
#   tests/gl11/web_pictures.sh [NATIVE_BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native=$(cd "${1:-$root/build}" && pwd)
reference=$native/tests/gl11/pictures/reference
[[ -s $reference/gallery.ppm ]] || { echo "no reference pictures in $reference (run ctest -L gl11 there)" >&2; exit 1; }
out=$(mktemp -d)
server=
trap '[[ -n $server ]] && kill "$server"; rm -rf "$out"' EXIT

emcmake cmake -S "$root/gl11" -B "$out/gl11" -G Ninja >/dev/null 2>&1
cmake --build "$out/gl11" >/dev/null
core=()
for folder in app viewer modeler surface render state; do
  for file in "$root/$folder"/*.cpp; do [[ $(basename "$file") == main.cpp ]] || core+=("$file"); done
done
em++ -O1 -std=c++17 -I"$root" "${core[@]}" "$root/platform/posix/posix_files.cpp" "$root/tests/fakes/fake_platform.cpp" \
  "$root/tests/gl11/frame_pictures.cpp" "$root/tests/gl11/probe_pictures.cpp" "$root/tests/gl11/state_script.cpp" \
  "$root/tests/gl11/web_pictures.cpp" -L"$out/gl11" -lspindora_gl11 -sALLOW_MEMORY_GROWTH=1 \
  --preload-file "$root/data@/data" --preload-file "$reference@/reference" -o "$out/pictures.js" 2>/dev/null
cat >"$out/index.html" <<'PAGE'
<!doctype html><html><head><title>drawing</title></head>
<body><canvas id="canvas" width="800" height="600"></canvas><script src="pictures.js"></script></body></html>
PAGE

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out" >/dev/null 2>&1 &
server=$!
for _ in $(seq 100); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
  sleep 0.1
done
title=$(chromium --headless --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader \
  --virtual-time-budget=120000 --dump-dom "http://127.0.0.1:$port/index.html" 2>/dev/null |
  sed -n 's:.*<title>\(.*\)</title>.*:\1:p')
[[ $title == *done ]] || { echo "the page did not finish: $title" >&2; exit 1; }
echo "$title" | tr ';' '\n' | grep -v '^done$'
