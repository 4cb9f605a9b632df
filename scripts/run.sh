#!/usr/bin/env bash
# Builds UnQuelm when needed and runs the main job: the facts of the sample carrier image.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target unquelm-cli
exec build/default/src/cli/unquelm-cli info tests/data/sample-carrier.png "$@"
