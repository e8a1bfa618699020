#!/usr/bin/env bash
# Builds the GL 1.1 layer with emscripten and links it into a WebGL program
# that calls the GL 1.1 and GLU entry points, so that every WebGL function
# the layer needs is found. Skipped (77) where emscripten is not installed.
#   tests/gl11/build_for_web.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
command -v emcmake >/dev/null 2>&1 || { echo "emscripten is not installed"; exit 77; }
emcmake cmake -S "$source_dir/gl11" -B "$build_dir" -G Ninja >/dev/null
cmake --build "$build_dir"
em++ -std=c++17 -Wall -Werror -I"$source_dir" "$source_dir/tests/gl11/web_link_check.cpp" \
  -L"$build_dir" -lspindora_gl11 -o "$build_dir/web_link_check.js"
test -s "$build_dir/web_link_check.wasm"
echo "the GL 1.1 layer builds and links for WebGL"
