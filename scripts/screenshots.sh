#!/usr/bin/env bash
# Takes a picture of each page of the wizard under a virtual X display (Xvfb) and puts them in
# docs/screenshots, where the README shows them.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j 2 --target unquelm_screenshots
mkdir -p docs/screenshots
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" \
    build/default/tests/wizard/unquelm_screenshots docs/screenshots
