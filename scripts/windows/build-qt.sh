#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Qt's qtbase for Windows x64 from Debian's source package, at the build machine's Qt version
# (its moc, rcc and uic are used), as shared libraries into a prefix of its own in the same cache as
# build-deps.sh:
#
#   ${UNQUELM_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/unquelm/windows-deps}/qt-<key>
#
# Core, Gui, Widgets, Concurrent and Test, the windows platform plugin and the vista style; what the
# wizard does not use is off. Qt uses its bundled zlib, libpng, libjpeg, PCRE2 and HarfBuzz, so it does
# not depend on the other prefix. The DLLs are stripped; the MinGW runtime is linked into each of them.
# stdout gets the prefix alone:  export UNQUELM_WINDOWS_QT=$(scripts/windows/build-qt.sh)
set -euo pipefail
# shellcheck source=scripts/windows/common.sh
. "$(dirname "$0")/common.sh"

command -v "$host-g++-posix" >/dev/null || die "no $host-g++-posix: run scripts/windows/install-tools.sh"
host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) ||
    die "no qt6-base-dev: the build machine's Qt tools are needed (scripts/windows/install-tools.sh)"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
host_qt_cmake=/usr/lib/$multiarch/cmake
[ -d "$host_qt_cmake/Qt6HostInfo" ] || die "no $host_qt_cmake/Qt6HostInfo"
ensure_deb_src

qt_version=$(candidate_versions qt6-base | cut -d' ' -f2)
[ "${qt_version%%+*}" = "${host_qt%%+*}" ] ||
    die "the source package qt6-base $qt_version is not the build machine's Qt $host_qt"

key_text=$(
    echo "qt6-base $qt_version"
    echo "host qt6-base-dev $host_qt"
    toolchain_identity
    (cd "$windows_dir" && sha256sum build-qt.sh common.sh)
)
key=qt-$(sha256sum <<<"$key_text" | cut -c1-16)
prefix="$cache_root/$key"

finish() {
    say "Qt prefix: $prefix"
    say "use it with: export UNQUELM_WINDOWS_QT=$prefix"
    echo "$prefix"
}

if [ -d "$prefix" ]; then
    say "cached: $prefix"
    finish
    exit 0
fi

mkdir -p "$cache_root"
exec 9>"$cache_root/.lock-$key"
flock 9
if [ -d "$prefix" ]; then
    finish
    exit 0
fi

remove_stale_builds "$key"
work="$cache_root/.work-$key"
staging="$cache_root/.staging-$key"
rm -rf "$staging" "$work"
mkdir -p "$work/log" "$work/build" "$staging"
total_start=$(date +%s)
say "building Qt into $staging, work folder $work"

src=$(fetch_source qt6-base)

# Debian's +dfsg source has no wintab headers, so tablet events are off from the start (setting it late
# rebuilds half of Gui). -DFEATURE_opengl=OFF would leave dynamic OpenGL on: INPUT_opengl=no switches
# both off. direct2d stays on: without it qwindows.dll does not link in 6.4.
configure_qt() {
    cmake -S "$src" -B "$work/build/qtbase" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
        -DUNQUELM_WINDOWS_DEPS="$staging" -DCMAKE_INSTALL_PREFIX="$staging" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_SHARED_LIBS=ON -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_qt_cmake" \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DINPUT_opengl=no -DFEATURE_tabletevent=OFF -DFEATURE_vulkan=OFF -DFEATURE_freetype=OFF \
        -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF -DFEATURE_xml=OFF \
        -DFEATURE_concurrent=ON -DFEATURE_testlib=ON -DFEATURE_widgets=ON -DFEATURE_gui=ON \
        -DFEATURE_style_windowsvista=ON -DFEATURE_direct2d=ON \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
        -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF \
        -DFEATURE_icu=OFF -DFEATURE_zstd=OFF
}
build_qt() {
    cmake --build "$work/build/qtbase" -j "$jobs"
    cmake --install "$work/build/qtbase"
}
run_logged qtbase-configure configure_qt
run_logged qtbase build_qt

find "$staging" \( -name '*.dll' -o -name '*.exe' \) -exec "$host-strip" --strip-unneeded {} +
for dll in Qt6Core Qt6Gui Qt6Widgets; do
    [ -f "$staging/bin/$dll.dll" ] || die "$dll.dll was not built"
done
[ -f "$staging/plugins/platforms/qwindows.dll" ] || die "the windows platform plugin was not built"

grep -rlIF -- "$staging" "$staging" | while read -r f; do sed -i "s|$staging|$prefix|g" "$f"; done
{
    echo "key $key"
    echo "$key_text"
    echo "fetched:"
    cat "$work/log/versions.txt"
    echo "build times:"
    cat "$work/log/times.txt"
    echo "total $(($(date +%s) - total_start))s"
} >"$staging/unquelm-qt.txt"
publish_prefix "$staging" "$prefix"
say "built Qt in $(($(date +%s) - total_start))s"
if [ "${UNQUELM_DEPS_KEEP_WORK:-0}" != 1 ]; then
    rm -rf "$work/build" "$work/src"
fi
finish
