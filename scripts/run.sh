#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds UnQuelm when needed and runs the main job: the wizard. Without a display, it prints the facts
# of the sample carrier image with unquelm-cli instead.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target unquelm unquelm-cli
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display: showing the sample carrier image with unquelm-cli instead of the wizard." >&2
    exec build/default/src/cli/unquelm-cli info tests/data/sample-carrier.png "$@"
fi
exec build/default/src/wizard/unquelm "$@"
