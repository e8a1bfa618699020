#!/usr/bin/env bash
# Builds the Linux program and packs it as a Debian package:
#   scripts/package-linux.sh          -> dist/spindora_VERSION_amd64.deb
#   scripts/package-linux.sh DEB      -> DEB
# VERSION is CMake's project version. (SPINDORA_LINUX_BUILD names the build
# folder, build-deb by default.) The package is an install into /usr made in
# a staging folder (cmake --install with DESTDIR, stripped, built with
# Debian's hardening flags from dpkg-buildflags), with the copyright in the
# machine-readable format, a changelog, the md5sums, and Depends worked out
# by dpkg-shlibdeps from the libraries the program links. dpkg-deb builds
# it with every file owned by root; no debhelper is needed.
# SPINDORA_MAINTAINER names the maintainer, "Name <address>": the project
# has no mail address of its own yet, and the default is a placeholder in
# the domain kept for examples.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

for tool in dpkg-deb dpkg-shlibdeps dpkg-buildflags; do
  command -v $tool >/dev/null 2>&1 || scripts/ensure_packages.sh test
  command -v $tool >/dev/null 2>&1 || { echo "$tool is missing: apt-get install dpkg-dev" >&2; exit 1; }
done

build=${SPINDORA_LINUX_BUILD:-build-deb}
[[ $build == /* ]] || build=$root/$build
# A release build of the program alone, flags as Debian builds its packages
# (with every hardening, bindnow included).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPINDORA_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build"
version=$(cat "$build/version.txt")
maintainer=${SPINDORA_MAINTAINER:-The Spindora developers <spindora@example.org>}
deb=${1:-dist/spindora_${version}_amd64.deb}
[[ $deb == /* ]] || deb=$root/$deb

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
DESTDIR=$stage cmake --install "$build" --strip >/dev/null
# As dh_strip leaves a program: without the compiler's ident comment.
strip --remove-section=.comment --remove-section=.note "$stage/usr/lib/spindora/spindora"
# What Debian keeps beside every package: the copyright and the changelog,
# the manual page compressed.
doc=$stage/usr/share/doc/spindora
mkdir -p "$doc"
cp packaging/linux/debian/copyright "$doc/copyright"
date=$(date -u -R -d "@$(git log -1 --format=%ct 2>/dev/null || date +%s)")
cat >"$work/changelog" <<EOF
spindora ($version) unstable; urgency=medium

  * Release $version: the viewer and modeler of surfaces of revolution,
    the command-line export, the desktop entry, the curve files' type.

 -- $maintainer  $date
EOF
gzip -9n <"$work/changelog" >"$doc/changelog.gz"
gzip -9n "$stage/usr/share/man/man1/spindora.1"
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod go-w {} +

# The libraries the program links, as Debian's packages name them
# (dpkg-shlibdeps reads debian/control of a source tree: a minimal one).
mkdir -p "$work/src/debian"
printf 'Source: spindora\n\nPackage: spindora\nArchitecture: amd64\n' >"$work/src/debian/control"
depends=$(cd "$work/src" && dpkg-shlibdeps -O "$stage/usr/lib/spindora/spindora" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')
[[ -n $depends ]] || { echo "dpkg-shlibdeps found no dependencies" >&2; exit 1; }

mkdir -p "$stage/DEBIAN"
size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@INSTALLED_SIZE@/$size/" -e "s/@DEPENDS@/$depends/" \
  -e "s|@MAINTAINER@|$maintainer|" \
  packaging/linux/debian/control.in >"$stage/DEBIAN/control"
(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"

mkdir -p "$(dirname "$deb")"
rm -f "$deb"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb: $(stat -c %s "$deb") bytes"
dpkg-deb --info "$deb" | sed -n 's/^ Depends: /Depends: /p'
