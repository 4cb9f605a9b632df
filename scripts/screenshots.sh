#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes a picture of each page of the wizard under a virtual X display (Xvfb) and puts them in
# docs/screenshots, where docs/desktop.md shows them: with the light palette, a dark palette, at twice
# the scale and under a Japanese locale. The pictures are reduced to 256 colours to stay small.
# Usage: scripts/screenshots.sh [BUILD-DIR]   (default: build/default, built here)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-}
if [ -z "$build" ]; then
    scripts/install-deps.sh
    cmake --preset default >/dev/null
    cmake --build --preset default -j 2 --target unquelm_screenshots
    build=build/default
fi
program=$build/tests/wizard/unquelm_screenshots
out=docs/screenshots
mkdir -p "$out"

shoot() { # SUFFIX [--dark], with the environment given before the call
    QT_QPA_PLATFORM=xcb scripts/with-xvfb.sh -s "-screen 0 1600x1200x24" "$program" "$out" "$@"
}
shoot ""
shoot -dark --dark
QT_SCALE_FACTOR=2 shoot -2x
LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 shoot -ja

for picture in "$out"/*.png; do
    pngquant --force --skip-if-larger --strip --quality 70-95 --output "$picture" -- "$picture" || true
done
