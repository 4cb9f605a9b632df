#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz targets with the fuzz preset and runs each for a number of seconds under nice, then
# merges the inputs that add coverage into the target's corpus (corpus/<name>/), ready to commit.
#
#   fuzz/run-all.sh [-t SECONDS] [-j JOBS] [-w WORKERS] [-n] [TARGET...]
#
#   -t SECONDS  fuzzing time per target and per job (default 600)
#   -j JOBS     libFuzzer -jobs: runs of SECONDS each, one after another per worker (default: one run)
#   -w WORKERS  libFuzzer -workers: runs at the same time (default: libFuzzer's, half the cores)
#   -n          no build; use what the fuzz preset built last
#   TARGET      e.g. image_probe_fuzzer or image_probe; default: every *_fuzzer.cpp in this folder
#
# Findings go to build/fuzz/fuzz-findings/<target>-crash-..., the output of the runs to
# build/fuzz/fuzz-logs/<target>/. The script ends with status 1 when any target found something.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=600
jobs=
workers=
build=1
while getopts "t:j:w:nh" option; do
    case $option in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    w) workers=$OPTARG ;;
    n) build= ;;
    *)
        sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
        exit 2
        ;;
    esac
done
shift $((OPTIND - 1))

targets=()
if [ $# -gt 0 ]; then
    for target in "$@"; do
        targets+=("${target%_fuzzer}_fuzzer")
    done
else
    for source in "$root"/fuzz/*_fuzzer.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi

cd "$root"
if [ -n "$build" ]; then
    cmake --preset fuzz >/dev/null
    nice cmake --build --preset fuzz -j "${CMAKE_BUILD_PARALLEL_LEVEL:-2}" --target "${targets[@]}"
fi

bin="$root/build/fuzz/fuzz"
findings="$root/build/fuzz/fuzz-findings"
mkdir -p "$findings"
options=(-max_total_time="$seconds" -timeout=60 -print_final_stats=1)
[ -n "$jobs" ] && options+=(-jobs="$jobs")
[ -n "$workers" ] && options+=(-workers="$workers")

failed=()
for target in "${targets[@]}"; do
    name=${target%_fuzzer}
    corpus="$root/fuzz/corpus/$name"
    logs="$root/build/fuzz/fuzz-logs/$name"
    fresh=$(mktemp -d)
    rm -rf "$logs"
    mkdir -p "$logs" "$corpus"
    echo "== $target: ${seconds}s${jobs:+, $jobs jobs}${workers:+ on $workers workers}"
    # new inputs land in the first folder; the corpus is only read
    status=0
    (cd "$logs" && nice -n 19 "$bin/$target" "${options[@]}" -artifact_prefix="$findings/$name-" \
        "$fresh" "$corpus" >"$logs/run.log" 2>&1) || status=$?
    # with -jobs each run writes a log of its own
    runlogs=("$logs"/fuzz-*.log)
    [ -e "${runlogs[0]}" ] || runlogs=("$logs/run.log")
    grep -hE "^#[0-9]+.*(INITED|DONE)" "${runlogs[@]}" | sed 's/^/   /' || true
    if [ $status -ne 0 ]; then
        echo "   FINDING (status $status): see $logs and $findings"
        failed+=("$target")
    fi
    # keep only the inputs that reach edges the corpus does not (not every new hit count), so that
    # the corpus stays small
    nice -n 19 "$bin/$target" -merge=1 -use_counters=0 "$corpus" "$fresh" >"$logs/merge.log" 2>&1 ||
        echo "   the merge failed: see $logs/merge.log"
    grep -h "MERGE-OUTER: .* new files" "$logs/merge.log" | sed 's/^MERGE-OUTER: /   merged: /' || true
    rm -rf "$fresh"
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "findings in: ${failed[*]}"
    exit 1
fi
echo "no findings"
