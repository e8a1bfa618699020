#!/usr/bin/env bash
# The program builds on a machine without GoogleTest, as ./run.sh and the
# README's "Installing" build it: GoogleTest's headers, libraries and CMake
# files are hidden in a private mount namespace (empty folders and files
# bound over them), then the program is configured and built alone. Fails if
# the configure looks for GTest or the build fails. Needs a mount namespace:
# root's, or else one of a user namespace (unshare -rm). Where neither can be
# had the test is skipped (exit 77), except in CI (CI set), where it fails.
set -euo pipefail
src=${1:?source folder}
if [[ $(id -u) -eq 0 ]] && unshare -m true 2>/dev/null; then
  namespace=(unshare -m)
elif unshare -rm true 2>/dev/null; then
  namespace=(unshare -rm)
else
  echo "cannot hide GoogleTest: no mount namespace (unshare -m or -rm) can be made here"
  [[ -n ${CI:-} ]] && exit 1
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty"
touch "$work/empty_file"
"${namespace[@]}" bash -euo pipefail -c '
  src=$1 work=$2
  for d in /usr/include/gtest /usr/include/gmock /usr/lib/*/cmake/GTest /usr/src/googletest /usr/src/gtest; do
    [[ -d $d ]] && mount --bind "$work/empty" "$d"
  done
  for f in /usr/lib/*/libgtest*.a /usr/lib/*/libgmock*.a; do
    [[ -f $f ]] && mount --bind "$work/empty_file" "$f"
  done
  if [[ -e /usr/include/gtest/gtest.h ]]; then echo "GoogleTest is still visible"; exit 1; fi
  cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPINDORA_TESTS=OFF >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; exit 1; }
  if grep -i gtest "$work/configure.log"; then echo "the configure looked for GoogleTest"; exit 1; fi
  cmake --build "$work/build" --target spindora -j 2 >"$work/build.log" 2>&1 || { tail -30 "$work/build.log"; exit 1; }
  [[ -x $work/build/spindora ]]
' bash "$src" "$work"
echo "the program configures and builds with GoogleTest hidden"
