#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds everything with warnings as errors and runs the whole suite;
# then builds the non-GUI tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs them;
# then cross-builds the non-GUI programs and tests for Windows and runs them under Wine, and builds the
# Windows installer and tests it under Wine; last builds the Debian package, installs it, runs both
# programs from /usr and removes it again.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --preset sanitize -j "$jobs"

scripts/test-windows.sh
scripts/windows/package-test.sh

scripts/package-test.sh
