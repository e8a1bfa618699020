#!/usr/bin/env bash
# Builds the Windows program with mingw-w64 and packs what a Windows user
# needs into one zip:
#   scripts/package-windows.sh        -> dist/spindora-windows-x64.zip
#   scripts/package-windows.sh ZIP    -> ZIP
# (SPINDORA_WINDOWS_BUILD names the build folder, build-windows by default;
# the tests pass the one they have built already.)
# The zip holds spindora/spindora.exe (libgcc and libstdc++ linked in, so it
# needs only the DLLs every Windows has), spindora/data/, README.md and
# CREDITS.txt. The program reads data/ from its working directory, which is
# its own folder when it is started from Explorer.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if ! command -v x86_64-w64-mingw32-g++-win32 >/dev/null 2>&1 &&
  ! command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1; then
  scripts/ensure_packages.sh test
fi
command -v zip >/dev/null 2>&1 || { echo "zip is missing: apt-get install zip" >&2; exit 1; }

zip_path=${1:-dist/spindora-windows-x64.zip}
[[ $zip_path == /* ]] || zip_path=$root/$zip_path
build=${SPINDORA_WINDOWS_BUILD:-build-windows}
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build"

# Nothing but system DLLs may be imported.
imports=$(x86_64-w64-mingw32-objdump -p "$build/spindora.exe" | sed -n 's/^\s*DLL Name: //p')
for dll in $imports; do
  case ${dll,,} in
    kernel32.dll | user32.dll | gdi32.dll | opengl32.dll | glu32.dll | winmm.dll | shell32.dll | ole32.dll | msvcrt.dll) ;;
    *) echo "spindora.exe needs $dll, which Windows does not ship" >&2; exit 1 ;;
  esac
done

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/spindora/data"
cp "$build/spindora.exe" "$stage/spindora/"
x86_64-w64-mingw32-strip "$stage/spindora/spindora.exe"
cp data/font.bmp data/earth.bmp "$stage/spindora/data/"
cp README.md "$stage/spindora/"
# The credits are README's last section.
sed -n '/^## Credits/,$p' README.md >"$stage/spindora/CREDITS.txt"

mkdir -p "$(dirname "$zip_path")"
rm -f "$zip_path"
(cd "$stage" && zip -q -r -X "$zip_path" spindora)
echo "$zip_path:"
unzip -l "$zip_path"
