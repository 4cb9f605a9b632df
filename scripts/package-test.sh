#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package in a release build of its own, checks it with lintian (errors fail, other
# tags are listed), installs it with apt-get, runs both programs from /usr and removes the package.
# Uses sudo for apt-get when not run as root.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/package
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

echo "== building the package"
# Debian's hardening flags: fortified functions, stack protector, relocations read-only and bound at start
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
linker_flags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$linker_flags" -DCMAKE_MODULE_LINKER_FLAGS="$linker_flags" \
    -DUNQUELM_BUILD_TESTS=OFF -DUNQUELM_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/unquelm_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/unquelm_*.deb)
deb=$(realpath "${debs[0]}")
echo "$deb"
dpkg-deb --field "$deb"

echo "== lintian"
# errors fail; the other tags are listed for the reader
lintian --display-level '>=pedantic' --fail-on error "$deb" || { echo "lintian found errors" >&2; exit 1; }

echo "== installing"
# waits for another apt-get or dpkg to finish rather than failing at once
apt_get() { DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 -y -q "$@" >/dev/null; }
remove_package() { apt_get remove unquelm; }
apt_get install --no-install-recommends "$deb"
trap remove_package EXIT

for program in /usr/bin/unquelm /usr/bin/unquelm-cli; do
    [ -x "$program" ] || { echo "$program is not installed" >&2; exit 1; }
done
version=$(sed -n 's/^project(UnQuelm VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$(/usr/bin/unquelm-cli --version)" = "unquelm-cli $version" ] || { echo "wrong version" >&2; exit 1; }
for page in unquelm unquelm-cli; do
    man -w "$page" >/dev/null
done
[ -r /usr/share/doc/unquelm/html/index.html ] || { echo "no help pages" >&2; exit 1; }

echo "== unquelm-cli info tests/data/sample-carrier.png"
/usr/bin/unquelm-cli info tests/data/sample-carrier.png
# the image library module, loaded from beside the installed program, recognised the picture
/usr/bin/unquelm-cli info --json tests/data/sample-carrier.png | grep -q '"format": "png".*"has_payload": true' ||
    { echo "the installed unquelm-cli did not read the sample carrier" >&2; exit 1; }

echo "== unquelm, offscreen"
# the wizard shows its first page and waits for the user: it must still be running when timeout ends it,
# and say nothing on the way
log=$(mktemp)
runtime=$(mktemp -d) # a desktop session's own folder, which Qt asks for
status=0
XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=offscreen timeout 5 /usr/bin/unquelm >"$log" 2>&1 || status=$?
rm -rf "$runtime"
if [ "$status" -ne 124 ]; then
    echo "the wizard ended by itself with status $status:" >&2
    cat "$log" >&2
    exit 1
fi
# the offscreen platform itself warns that it cannot pass size hints to a window system
if grep -v 'propagateSizeHints' "$log" | grep -q .; then
    echo "the wizard printed:" >&2
    cat "$log" >&2
    exit 1
fi
rm -f "$log"

echo "== removing"
trap - EXIT
remove_package
if [ -e /usr/bin/unquelm-cli ] || [ -e /usr/bin/unquelm ]; then
    echo "the programs are still there after removal" >&2
    exit 1
fi
echo "package test passed: $(basename "$deb")"
