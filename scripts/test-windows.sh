#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Cross-builds the non-GUI programs and their tests for Windows x64 and runs the tests under Wine:
# installs the cross tools and Wine (scripts/windows/install-tools.sh), builds the Windows dependencies
# into their cache or finds them there (scripts/windows/build-deps.sh), adds the locales the code page
# tests start Wine in, configures and builds build/win and runs ctest there. Ends with one summary line;
# the exit status is ctest's.
#
# UNQUELM_JOBS sets the parallel jobs (8); UNQUELM_WINDOWS_DEPS names a dependency prefix to use
# instead of the cached one; extra arguments go to ctest (-R, --output-on-failure, ...).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${UNQUELM_JOBS:-8}
build=build/win
start=$(date +%s)
say() { echo "[$(date +%H:%M:%S)] $*" >&2; }

scripts/windows/install-tools.sh
if [ -z "${UNQUELM_WINDOWS_DEPS:-}" ]; then
    UNQUELM_WINDOWS_DEPS=$(UNQUELM_JOBS=$jobs scripts/windows/build-deps.sh)
fi

# Wine takes a program's ANSI code page from the locale (ja_JP.UTF-8 gives 932) and names the build
# machine's files in that locale's character set, which needs the locale installed
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
for locale in en_US ja_JP; do
    if ! locale -a 2>/dev/null | grep -qix "$locale.utf-\{0,1\}8"; then
        say "adding the locale $locale.UTF-8"
        "${sudo_cmd[@]}" localedef -i "$locale" -f UTF-8 "$locale.UTF-8"
    fi
done

say "configuring $build with the dependencies in $UNQUELM_WINDOWS_DEPS"
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
    -DUNQUELM_WINDOWS_DEPS="$UNQUELM_WINDOWS_DEPS" -DUNQUELM_BUILD_GUI=OFF -DUNQUELM_BUILD_BENCH=OFF \
    -DUNQUELM_BUILD_HELP_CHM=OFF -DUNQUELM_WERROR=ON >/dev/null
say "building $build"
cmake --build "$build" -j "$jobs"

say "running the tests under Wine"
junit="$build/Testing/windows-tests.xml"
rc=0
ctest --test-dir "$build" -j "$jobs" --timeout 300 --output-junit "$PWD/$junit" "$@" || rc=$?

# the counts of the run, from the attributes of the report ctest writes
count() { grep -m1 -o "$1=\"[0-9]*\"" "$junit" 2>/dev/null | tr -dc 0-9 || echo 0; }
total=$(count tests)
failed=$(count failures)
skipped=$(count skipped)
elapsed=$(($(date +%s) - start))
echo "Windows tests under Wine: $((total - failed - skipped)) passed, $failed failed, $skipped skipped of $total" \
    "($((elapsed / 60)) min $((elapsed % 60)) s in all)"
exit "$rc"
