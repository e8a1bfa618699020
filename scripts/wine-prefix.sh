#!/usr/bin/env bash
# Makes the Wine prefix that the Win32 end-to-end tests start from:
#   scripts/wine-prefix.sh DIR
# Initializes DIR with wineboot once (about 15 s); every test then runs in a
# copy of its own made of hard links. Done again when the Wine version changes.
set -euo pipefail
dir=$1
version=$(WINEDEBUG=-all wine --version)
[[ -f "$dir/.spindora-wine-version" && $(cat "$dir/.spindora-wine-version") == "$version" ]] && exit 0
rm -rf "$dir"
mkdir -p "$(dirname "$dir")"
export WINEPREFIX=$dir WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# No display is needed to initialize a prefix; none is used.
env -u DISPLAY wineboot -i >/dev/null 2>&1
wineserver -w
echo "$version" >"$dir/.spindora-wine-version"
