#!/usr/bin/env bash
# Builds the Windows program with mingw-w64 and packs what a Windows user
# needs into a zip and an installer:
#   scripts/package-windows.sh            -> dist/spindora-VERSION-windows-x64.zip
#                                            dist/spindora-VERSION-setup-x64.exe
#   scripts/package-windows.sh ZIP SETUP  -> ZIP and SETUP
# VERSION is CMake's project version. (SPINDORA_WINDOWS_BUILD names the
# build folder, build-windows by default; the tests pass the one they have
# built already. SPINDORA_PACKAGE_VERSION gives the installer another
# version number, as the tests' upgrades need; the program is the same.)
# Both hold spindora.exe (libgcc and libstdc++ linked in, so it needs only
# the DLLs every Windows has), data\, README.txt, CREDITS.txt and
# LICENSE.txt (plain text with Windows line ends): the zip in a folder
# spindora\, the installer (NSIS, packaging/windows/spindora.nsi) in the
# install folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if { ! command -v x86_64-w64-mingw32-g++-win32 >/dev/null 2>&1 &&
  ! command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1; } || ! command -v makensis >/dev/null 2>&1; then
  scripts/ensure_packages.sh test
fi
command -v zip >/dev/null 2>&1 || { echo "zip is missing: apt-get install zip" >&2; exit 1; }
command -v makensis >/dev/null 2>&1 || { echo "makensis is missing: apt-get install nsis" >&2; exit 1; }

build=${SPINDORA_WINDOWS_BUILD:-build-windows}
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build"

# The one version number, as CMake's project() gives it.
version=${SPINDORA_PACKAGE_VERSION:-$(cat "$build/version.txt")}
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "not a version number: $version" >&2; exit 1; }
zip_path=${1:-dist/spindora-$version-windows-x64.zip}
[[ $zip_path == /* ]] || zip_path=$root/$zip_path
setup_path=${2:-dist/spindora-$version-setup-x64.exe}
[[ $setup_path == /* ]] || setup_path=$root/$setup_path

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
# Plain text for Notepad: UTF-8 with its byte-order mark, CRLF line ends.
for text in packaging/windows/README.txt packaging/windows/CREDITS.txt LICENSE:LICENSE.txt; do
  { printf '\xef\xbb\xbf'; sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' "${text%%:*}"; } \
    >"$stage/spindora/$(basename "${text#*:}")"
done

mkdir -p "$(dirname "$zip_path")" "$(dirname "$setup_path")"
rm -f "$zip_path" "$setup_path"
(cd "$stage" && zip -q -r -X "$zip_path" spindora)
echo "$zip_path:"
unzip -l "$zip_path"

makensis -V2 -DVERSION="$version" -DSTAGE="$stage/spindora" -DOUTFILE="$setup_path" \
  packaging/windows/spindora.nsi
echo "$setup_path: $(stat -c %s "$setup_path") bytes"
