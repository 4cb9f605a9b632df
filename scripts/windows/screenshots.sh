#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the pictures of the wizard on Windows, under Wine on a virtual display, and puts them in
# docs/screenshots: windows-page0-welcome.png ... windows-page3-extract.png, taken by the screenshot
# program (tests/wizard/screenshots_main.cpp, cross-built, with Qt's windows platform plug-in), and
# windows-help.png, the system's help viewer (hh.exe) showing quelmhlp.chm as the wizard's Help opens it.
# Usage: scripts/windows/screenshots.sh [BUILD-DIR]
#   BUILD-DIR: a Windows build tree with the wizard and the tests (default build/win-screenshots,
#   configured and built here). Its Wine prefix is made in BUILD-DIR/screenshots and removed after.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$(pwd)

if [ -z "${UNQUELM_SCREENSHOTS_DISPLAY:-}" ]; then
    UNQUELM_SCREENSHOTS_DISPLAY=1 exec scripts/with-xvfb.sh -s "-screen 0 1024x768x24" "$0" "$@"
fi
for tool in wine wineserver wineboot gm xwininfo pngquant; do
    command -v "$tool" >/dev/null || { echo "screenshots: $tool is needed (scripts/windows/install-tools.sh)" >&2; exit 2; }
done

build=${1:-build/win-screenshots}
if [ ! -f "$build/CMakeCache.txt" ]; then
    deps=$(scripts/windows/build-deps.sh)
    qt=$(scripts/windows/build-qt.sh)
    cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=Release -DUNQUELM_WINDOWS_DEPS="$deps" -DUNQUELM_WINDOWS_QT="$qt" \
        -DUNQUELM_BUILD_GUI=ON -DUNQUELM_BUILD_TESTS=ON -DUNQUELM_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "${UNQUELM_JOBS:-8}" --target unquelm_screenshots unquelm_help
build=$(realpath "$build")
qt=$(sed -n 's/^UNQUELM_WINDOWS_QT:PATH=//p' "$build/CMakeCache.txt")
[ -d "$qt/plugins/platforms" ] || { echo "screenshots: no Qt prefix in $build (UNQUELM_WINDOWS_QT)" >&2; exit 1; }

winpath() { printf 'Z:%s' "$1" | sed 's|/|\\|g'; }
work=$build/screenshots
if [ -d "$work/wineprefix" ]; then
    WINEPREFIX="$work/wineprefix" wineserver -k 2>/dev/null || true
fi
rm -rf "$work"
mkdir -p "$work/shots" "$work/wineprefix"

# the prefix's server runs persistently with its streams detached (one that inherits a pipe keeps its
# reader waiting); no menu entries or file types on this machine's desktop
export WINEPREFIX="$work/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
stop_wine() { wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT
wineserver -p </dev/null >/dev/null 2>&1
wineboot -i </dev/null >/dev/null 2>&1
# Wine's own fonts (Debian's fonts-wine: Tahoma and the others a Windows dialog is drawn with) are not
# read from its data folder by this Wine, but from the prefix's Fonts folder
if compgen -G "/usr/share/wine/fonts/*.ttf" >/dev/null; then
    ln -sf /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
else
    echo "screenshots: no Wine fonts (fonts-wine): the pictures show substitutes for Tahoma" >&2
fi

# the Qt libraries and plug-ins from the Qt prefix, as an installation has them beside the wizard
WINEPATH=$(winpath "$qt/bin")
QT_PLUGIN_PATH=$(winpath "$qt/plugins")
export WINEPATH QT_PLUGIN_PATH
wine "$build/unquelm_screenshots.exe" "$(winpath "$work/shots")" </dev/null >"$work/shots.log" 2>&1 || {
    cat "$work/shots.log" >&2
    exit 1
}
out=$repo/docs/screenshots
for page in page0-welcome page1-image page2-files page3-extract; do
    [ -s "$work/shots/$page.png" ] || { echo "screenshots: no picture of $page" >&2; exit 1; }
    cp "$work/shots/$page.png" "$out/windows-$page.png"
done

# the help viewer is a program of its own: its window, as the display shows it, frame included
chm=$build/src/wizard/quelmhlp.chm
wine hh.exe "$(winpath "$chm")" </dev/null >"$work/hh.log" 2>&1 &
viewer=$!
window=
for _ in $(seq 100); do
    window=$(xwininfo -root -tree | awk '/"UnQuelm Help"/ { print $1; exit }')
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "screenshots: the help viewer did not show its window" >&2; exit 1; }
sleep 3 # the contents tree and the first page
gm import -window "$window" "$out/windows-help.png"
kill "$viewer" 2>/dev/null || true

for picture in "$out"/windows-*.png; do
    pngquant --force --skip-if-larger --strip --quality 70-95 --output "$picture" -- "$picture" || true
    echo "$picture"
done
stop_wine
rm -rf "$WINEPREFIX"
