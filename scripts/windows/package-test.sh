#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Windows packages (the installer and the portable archive) in a Windows build tree and tests
# the installer under Wine, in a Wine prefix of its own inside the build tree, on a virtual display:
#   - a silent install (/S) into a folder of the test's, whose name has a space; the installed
#     unquelm-cli.exe gives the same `info --json` for the sample carrier as the Linux program (but for the
#     path), and is found on the PATH; the portable archive's gives it too; the installed wizard starts
#     and keeps running;
#   - the registry: the uninstall entry, "Open with" for every image type (the types' own defaults
#     untouched), the Start-menu entry and the PATH entry; a second install over the first leaves one of each;
#   - a silent uninstall, after which nothing the installer added is left: the folder, the Start-menu entry,
#     the registry keys and values (the exported keys are as before the install) and the PATH entry;
#   - /NOPATH, and a PATH longer than the installer's strings: the PATH stays exactly as it was.
# The first start of a freshly installed program once crashed under Wine; a program start that fails is
# tried once more, and the retry is reported.
# Usage: scripts/windows/package-test.sh [BUILD-DIR]   (default: build/win-gui, configured and built here)
# Its files are left in BUILD-DIR/package-test, the Wine prefix too when a check fails.
# UNQUELM_LINUX_BUILD names the Linux build tree whose unquelm-cli gives the expected output (build/ci,
# built when missing); UNQUELM_JOBS the parallel jobs (8).
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$(pwd)

# the Wine programs need a display: the whole test runs on a virtual one
if [ -z "${UNQUELM_PACKAGE_TEST_DISPLAY:-}" ]; then
    UNQUELM_PACKAGE_TEST_DISPLAY=1 exec scripts/with-xvfb.sh "$0" "$@"
fi

build=${1:-build/win-gui}
linux_build=${UNQUELM_LINUX_BUILD:-build/ci}
jobs=${UNQUELM_JOBS:-8}
for tool in wine wineserver wineboot makensis cpack unzip xwininfo; do
    command -v "$tool" >/dev/null || { echo "package-test: $tool is needed (scripts/windows/install-tools.sh)" >&2; exit 2; }
done

now() { date +%s.%N; }
seconds() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }
fail() {
    echo "package-test: FAILED: $*" >&2
    exit 1
}
timings=()
notes=()

echo "== building the Windows tree $build"
if [ ! -f "$build/CMakeCache.txt" ]; then
    deps=$(scripts/windows/build-deps.sh)
    qt=$(scripts/windows/build-qt.sh)
    cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=Release -DUNQUELM_WINDOWS_DEPS="$deps" -DUNQUELM_WINDOWS_QT="$qt" \
        -DUNQUELM_BUILD_GUI=ON -DUNQUELM_BUILD_TESTS=OFF -DUNQUELM_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$jobs"
with_wizard=0
grep -Eqi '^UNQUELM_BUILD_GUI:BOOL=(ON|1|TRUE|YES)$' "$build/CMakeCache.txt" && with_wizard=1
version=$(sed -n 's/^project(UnQuelm VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

echo "== the Linux unquelm-cli (expected output) in $linux_build"
if [ ! -f "$linux_build/build.ninja" ]; then
    cmake --preset ci >/dev/null
fi
cmake --build "$linux_build" -j "$jobs" --target unquelm-cli unquelm-imaging >/dev/null
linux_cli=$linux_build/src/cli/unquelm-cli

echo "== making the packages"
rm -f "$build"/unquelm-*-win64.exe "$build"/unquelm-*-win64.zip
start=$(now)
(cd "$build" && cpack >/dev/null)
timings+=("packages (cpack: NSIS and ZIP) $(seconds "$start" "$(now)") s")
installer=$(realpath "$build/unquelm-$version-win64.exe")
archive=$(realpath "$build/unquelm-$version-win64.zip")
ls -l "$installer" "$archive"

work=$(realpath "$build")/package-test
# a prefix from an earlier run may still have its server
if [ -d "$work/wineprefix" ]; then
    WINEPREFIX="$work/wineprefix" wineserver -k 2>/dev/null || true
fi
rm -rf "$work"
mkdir -p "$work/target"

# the archive holds the same files as the installed folder will (compared after the install)
unzip -Z1 "$archive" | grep -v '/$' | sed 's|^[^/]*/||' | sort >"$work/archive-files.txt"

# Wine: its own prefix, quiet, without the prompts for Mono and Gecko, and without menu entries and file
# associations on this machine's desktop. The server runs persistently with its streams detached: a
# server that inherits a pipe keeps whoever reads it waiting.
export WINEPREFIX="$work/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
stop_wine() { wineserver -k 2>/dev/null || true; }
trap stop_wine EXIT
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
start=$(now)
wineboot -i </dev/null >/dev/null 2>&1
timings+=("new Wine prefix $(seconds "$start" "$(now)") s")

# Windows paths of this machine's files: Wine maps Z: onto the root
winpath() { printf 'Z:%s' "$1" | sed 's|/|\\|g'; }
# every Wine program writes into files, never into a pipe
wine_to() { # FILE PROGRAM ARGUMENT...: status of the program, its output in FILE
    local out=$1
    shift
    wine "$@" </dev/null >"$out" 2>"$out.err"
}

env_key='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\UnQuelm'
classes_key='HKLM\Software\Classes'
progid=UnQuelm.Image
application_key="$classes_key"'\Applications\unquelm.exe'
types=(bmp jpg jpeg png gif pcx tga tif tiff)
start_menu_link="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/UnQuelm.lnk"

# reg_value KEY [NAME]: "TYPE<tab>DATA" of the named value (the default value without NAME); status 1
# when the key or the value is missing
reg_value() {
    local args=(query "$1" /ve)
    [ $# -ge 2 ] && args=(query "$1" /v "$2")
    wine_to "$work/reg.txt" reg "${args[@]}" || return 1
    tr -d '\r' <"$work/reg.txt" | awk -F'    ' '$3 ~ /^REG_/ {
        data = $4; for (i = 5; i <= NF; i++) data = data FS $i; print $3 "\t" data; found = 1 }
        END { exit found ? 0 : 1 }'
}
reg_data() { reg_value "$@" | cut -f2-; }
expect_value() { # WHAT TYPE DATA KEY [NAME]
    local what=$1 expected="$2"$'\t'"$3" actual
    shift 3
    actual=$(reg_value "$@") || fail "$what: no value ($*)"
    [ "$actual" = "$expected" ] || fail "$what: '$actual', expected '$expected'"
}
expect_no_key() { # WHAT KEY
    if wine_to "$work/reg.txt" reg query "$2"; then
        fail "$1 is still there: $2"
    fi
}
machine_path() { reg_data "$env_key" Path; }
# the default value of a type's key, "none" when it has none or the key is missing
type_default() {
    local value
    value=$(reg_value "$classes_key\\.$1") || value=none
    [ "$value" = $'REG_SZ\t(value not set)' ] && value=none
    echo "$value"
}
set_machine_path() { wine_to "$work/reg.txt" reg add "$env_key" /v Path /t REG_EXPAND_SZ /d "$1" /f || fail "cannot set the PATH"; }

# the keys the installer touches, exported as text, to compare with the state after the uninstall
export_keys() { # NAME
    local key i=0
    for key in "$classes_key" 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' "$env_key"; do
        wine_to "$work/reg.txt" reg export "$key" "$(winpath "$work/$1-$i.reg")" /y || fail "cannot export $key"
        iconv -f UTF-16 -t UTF-8 "$work/$1-$i.reg" | tr -d '\r' >"$work/$1-$i.txt"
        i=$((i + 1))
    done
}

# install FOLDER [OPTION...]: a silent install. /D= must come last and unquoted: wine would quote an
# argument with a space, so the folder goes to cmd in words, and cmd passes its command line on as it is.
install_into() {
    local folder=$1 words
    shift
    read -ra words <<<"/D=$(winpath "$folder")"
    wine_to "$work/install.log" cmd /c "$(winpath "$installer")" /S "$@" "${words[@]}" ||
        fail "the installer ended with status $?"
    [ -f "$folder/unquelm-cli.exe" ] || fail "nothing was installed into $folder"
}
# uninstall FOLDER: the uninstaller copies itself away and removes the folder from there; waits for it
uninstall_from() {
    local folder=$1
    [ -f "$folder/Uninstall.exe" ] || fail "no uninstaller in $folder"
    wine_to "$work/uninstall.log" "$(winpath "$folder")\\Uninstall.exe" /S || fail "the uninstaller ended with status $?"
    for _ in $(seq 300); do
        [ -e "$folder" ] || return 0
        sleep 0.1
    done
    find "$folder" >&2
    fail "the uninstaller left $folder behind"
}
# run_installed NAME FILE PROGRAM ARGUMENT...: a start of an installed program; a failed first start is
# tried once more and noted
run_installed() {
    local name=$1 out=$2 status=0
    shift 2
    wine_to "$out" "$@" || status=$?
    if [ "$status" -ne 0 ]; then
        notes+=("$name: the first start ended with status $status ($(head -c 200 "$out.err" | tr '\n' ' ')); tried again")
        echo "   $name: the first start ended with status $status, trying once more"
        status=0
        wine_to "$out" "$@" || status=$?
    fi
    return "$status"
}

folder="$work/target/Un Quelm"
wfolder=$(winpath "$folder")
path_before=$(machine_path) || fail "no machine PATH"
for type in "${types[@]}"; do
    type_default "$type" >"$work/default-$type.txt"
done
export_keys before

echo "== silent install into $wfolder"
start=$(now)
install_into "$folder"
timings+=("silent install $(seconds "$start" "$(now)") s")
(cd "$folder" && find . -type f ! -name Uninstall.exe | sed 's|^\./||' | sort) >"$work/installed-files.txt"
diff -u "$work/archive-files.txt" "$work/installed-files.txt" || fail "the archive and the installed folder hold other files"

echo "== the installed unquelm-cli.exe"
sample=$repo/tests/data/sample-carrier.png
run_installed unquelm-cli "$work/info-windows.json" "$wfolder\\unquelm-cli.exe" info --json "$(winpath "$sample")" ||
    fail "unquelm-cli.exe info ended with status $?: $(cat "$work/info-windows.json.err")"
"$linux_cli" info --json "$sample" >"$work/info-linux.json"
# the same bytes but for the path
for side in windows linux; do
    sed 's/"path": "\([^"\\]\|\\.\)*"/"path": ""/' "$work/info-$side.json" >"$work/info-$side.cmp"
done
if ! cmp -s "$work/info-linux.cmp" "$work/info-windows.cmp"; then
    diff <(od -c "$work/info-linux.cmp") <(od -c "$work/info-windows.cmp") | head -20 >&2
    fail "unquelm-cli.exe info --json differs from the Linux program's"
fi
echo "   same JSON as the Linux program: $(cut -c1-100 "$work/info-windows.json")..."
# on the PATH: a command prompt started anywhere finds it
wine_to "$work/version.txt" cmd /c cd /d "C:\\" '&&' unquelm-cli --version || fail "unquelm-cli is not found on the PATH"
[ "$(tr -d '\r' <"$work/version.txt")" = "unquelm-cli $version" ] || fail "unquelm-cli --version on the PATH: $(cat "$work/version.txt")"

echo "== the portable archive"
# unpacked anywhere, its unquelm-cli.exe finds the image library beside itself
unzip -q "$archive" -d "$work/portable"
portable=$(find "$work/portable" -mindepth 1 -maxdepth 1 -type d)
run_installed "portable unquelm-cli" "$work/info-portable.json" "$(winpath "$portable")\\unquelm-cli.exe" info --json \
    "$(winpath "$sample")" || fail "the portable unquelm-cli.exe ended with status $?: $(cat "$work/info-portable.json.err")"
cmp -s "$work/info-windows.json" "$work/info-portable.json" || fail "the portable unquelm-cli.exe gives other JSON"
echo "   the same JSON from $(basename "$portable")"

if [ "$with_wizard" = 1 ]; then
    echo "== the installed wizard"
    # it shows its first page and waits for the user: it must still be running after a while, and have
    # said nothing; a first start that ends by itself is tried once more
    for attempt in 1 2; do
        wine "$wfolder\\unquelm.exe" </dev/null >"$work/wizard.log" 2>&1 &
        wizard=$!
        sleep 8
        kill -0 "$wizard" 2>/dev/null && break
        status=0
        wait "$wizard" || status=$?
        [ "$attempt" = 1 ] || fail "the wizard ended by itself with status $status: $(cat "$work/wizard.log")"
        notes+=("unquelm: the first start ended by itself with status $status; tried again")
        echo "   unquelm: the first start ended with status $status, trying once more"
    done
    # a window of its own on the display, its title starting with the program's name
    xwininfo -root -tree >"$work/windows.txt"
    kill "$wizard" 2>/dev/null || true
    wait "$wizard" 2>/dev/null || true
    grep -Eq '"UnQuelm[^"]*": \("unquelm.exe"' "$work/windows.txt" || fail "the wizard shows no window: $(grep unquelm "$work/windows.txt")"
    if grep -q . "$work/wizard.log"; then
        fail "the wizard printed: $(cat "$work/wizard.log")"
    fi
    echo "   it shows its window and keeps running"
fi

check_registry() {
    expect_value "uninstall entry" REG_SZ "UnQuelm $version" "$uninstall_key" DisplayName
    expect_value "uninstall entry" REG_SZ "\"$wfolder\\Uninstall.exe\"" "$uninstall_key" UninstallString
    expect_value "uninstall entry" REG_SZ "$wfolder" "$uninstall_key" InstallLocation
    expect_value "PATH" REG_EXPAND_SZ "$path_before;$wfolder" "$env_key" Path
    expect_value "uninstall entry" REG_DWORD "0x1" "$uninstall_key" AddedToPath
    if [ "$with_wizard" = 1 ]; then
        local command="\"$wfolder\\unquelm.exe\" \"%1\""
        expect_value "ProgID" REG_SZ "$command" "$classes_key\\$progid\\shell\\open\\command"
        expect_value "Applications entry" REG_SZ "$command" "$application_key\\shell\\open\\command"
        expect_value "Applications entry" REG_SZ "UnQuelm" "$application_key" FriendlyAppName
        for type in "${types[@]}"; do
            expect_value ".$type OpenWithProgids" REG_NONE "" "$classes_key\\.$type\\OpenWithProgids" "$progid"
            expect_value ".$type SupportedTypes" REG_SZ "" "$application_key\\SupportedTypes" ".$type"
            # the type's default program is whatever it was
            [ "$(type_default "$type")" = "$(cat "$work/default-$type.txt")" ] ||
                fail "the default of .$type changed"
        done
        [ -f "$start_menu_link" ] || fail "no Start-menu entry $start_menu_link"
    fi
}
check_registry
if [ "$with_wizard" = 1 ]; then
    echo "   uninstall entry, PATH, Start menu, Open with for ${#types[@]} types: as expected"
else
    echo "   uninstall entry and PATH as expected (no wizard: no Start menu, no Open with)"
fi

echo "== a second install over the first"
install_into "$folder"
check_registry
echo "   one PATH entry, the same registry entries"

echo "== silent uninstall"
start=$(now)
uninstall_from "$folder"
timings+=("silent uninstall $(seconds "$start" "$(now)") s")
[ ! -e "$start_menu_link" ] || fail "the Start-menu entry is still there"
expect_no_key "the uninstall entry" "$uninstall_key"
expect_no_key "the ProgID" "$classes_key\\$progid"
expect_no_key "the Applications entry" "$application_key"
[ "$(machine_path)" = "$path_before" ] || fail "the PATH is not as it was: $(machine_path)"
export_keys after
for i in 0 1 2; do
    diff -u "$work/before-$i.txt" "$work/after-$i.txt" || fail "the registry is not as it was before the install"
done
echo "   folder, Start-menu entry, registry keys and PATH entry gone; the exported keys are as before"

echo "== /NOPATH"
install_into "$folder" /NOPATH
[ "$(machine_path)" = "$path_before" ] || fail "/NOPATH changed the PATH"
if reg_value "$uninstall_key" AddedToPath >/dev/null; then
    fail "/NOPATH noted a PATH entry"
fi
uninstall_from "$folder"
[ "$(machine_path)" = "$path_before" ] || fail "the uninstall after /NOPATH changed the PATH"
echo "   the PATH was left as it was"

echo "== a PATH longer than the installer can hold"
long_path=$path_before
while [ ${#long_path} -lt 1100 ]; do
    long_path="$long_path;C:\\Tools\\a-folder-that-makes-the-path-long-$((${#long_path} % 97))"
done
set_machine_path "$long_path"
install_into "$folder"
[ "$(machine_path)" = "$long_path" ] || fail "the installer changed a PATH it cannot hold"
uninstall_from "$folder"
[ "$(machine_path)" = "$long_path" ] || fail "the uninstaller changed a PATH it cannot hold"
set_machine_path "$path_before"
echo "   the PATH (${#long_path} characters) was left exactly as it was"

echo "== times"
printf '   %s\n' "${timings[@]}"
if [ ${#notes[@]} -gt 0 ]; then
    echo "== notes"
    printf '   %s\n' "${notes[@]}"
fi
# the prefix is some 700 MB and made again in seconds; after a failure it stays for a look
stop_wine
rm -rf "$WINEPREFIX"
echo "package test passed: $(basename "$installer"), $(basename "$archive")"
