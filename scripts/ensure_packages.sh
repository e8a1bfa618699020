#!/usr/bin/env bash
# Installs the Debian packages a task needs, if any are missing.
#   scripts/ensure_packages.sh run     to build and run the viewer
#   scripts/ensure_packages.sh test    to build and run every test
#   scripts/ensure_packages.sh bench   to build and run the benchmarks
#   scripts/ensure_packages.sh web     to build the web page
#   scripts/ensure_packages.sh npm     Debian's npm (for a node that has none)
# Uses apt-get directly as root, through sudo otherwise; where neither can be
# used it prints the exact command to run and fails.
set -euo pipefail

web_packages=(cmake ninja-build emscripten node-acorn python3 libstb-dev)
run_packages=(cmake ninja-build g++ pkg-config libsdl2-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libstb-dev)
test_packages=("${run_packages[@]}" libgtest-dev xvfb xauth xfonts-base x11-utils libx11-dev libxtst-dev libxdamage-dev
  clang libclang-rt-14-dev openbox x11-apps desktop-file-utils shared-mime-info libxml2-utils g++-mingw-w64-x86-64 wine64 wine zip unzip
  libegl-dev libegl-mesa0 "${web_packages[@]}" chromium firefox-esr nodejs admesh assimp-utils prusa-slicer openscad
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils weston nsis
  dpkg-dev lintian appstream man-db groff-base bsdextrautils xdg-utils python3)
bench_packages=("${test_packages[@]}" libbenchmark-dev valgrind libjemalloc2 libtcmalloc-minimal4 libmimalloc2.0)

case "${1:-run}" in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  bench) wanted=("${bench_packages[@]}") ;;
  web) wanted=("${web_packages[@]}") ;;
  npm) wanted=(npm) ;;  # where node came without its npm
  *) echo "usage: $0 run|test|bench|web" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo)
elif command -v sudo >/dev/null 2>&1 && [[ -t 0 ]]; then
  as_root=(sudo)  # sudo will ask for the password
else
  echo "Cannot install packages as this user. Run:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q "${missing[@]}"
