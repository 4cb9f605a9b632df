#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The speed table: each kind of work timed with unquelm-cli next to its peer on the same machine
# (hyperfine, medians, warm page cache) with the peak memory of one more run of each (GNU time), then
# printed as a Markdown table with the ratio and the goal of each row.
#
#   bench/compare.sh [BUILD_DIR]          (default: build/ci; needs unquelm-cli, make_bench_carrier,
#                                          des_chunk_loop and zip_extract_loop built there)
# Environment:
#   BENCH_MIB=1024     size of the clear, AES and zip payloads (and of the file `cp` copies), in MiB
#   BENCH_DES_MIB=64   size of the DES payload, in MiB
#   BENCH_RUNS=5       timed runs of each command (after one warm-up run)
#   BENCH_WINDOW_MIB=500  size of the DES file the window row extracts, in MiB
#   BENCH_ROWS="info image clear des aes zip start window"   the groups of rows to run
#   TMPDIR             where the inputs are made (all of them are removed on exit)
# Needs hyperfine, gm, openssl, unzip and GNU time. Every row makes its inputs, measures and removes
# them again, so the disk holds at most about 3 x BENCH_MIB at a time.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$repo/build/ci}")
cli=$build/src/cli/unquelm-cli
make_carrier=$build/bench/make_bench_carrier
des_loop=$build/bench/des_chunk_loop
zip_loop=$build/bench/zip_extract_loop
window_gap=$build/bench/window_gap
size_mib=${BENCH_MIB:-1024}
des_mib=${BENCH_DES_MIB:-64}
runs=${BENCH_RUNS:-5}
window_mib=${BENCH_WINDOW_MIB:-500}
rows=${BENCH_ROWS:-info image clear des aes zip start window}
password=bench

for program in "$cli" "$make_carrier" "$des_loop" "$zip_loop" "$window_gap"; do
    [[ -x $program ]] || { echo "$program is missing: build it with the ci preset first" >&2; exit 2; }
done
for tool in hyperfine gm openssl unzip python3 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 2; }
done
# shellcheck source=SCRIPTDIR/bench_lib.sh
source "$repo/bench/bench_lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/unquelm-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
# the biggest row holds its carrier, one output and a copy or archive of the same size at once
need_kib=$(((3 * size_mib + 1024) * 1024))
free_kib=$(df -Pk "$work" | awk 'NR == 2 {print $4}')
if ((free_kib < need_kib)); then
    echo "$((free_kib / 1024)) MiB free in $work, $((need_kib / 1024)) MiB needed (lower BENCH_MIB)" >&2
    exit 2
fi
printf '%s\n' "$password" >"$work/password"
results=$work/results.tsv
: >"$results"

warm() { cat "$@" >/dev/null; }

# measure ROW PREPARE LABEL COMMAND [LABEL COMMAND]...: times the commands with hyperfine (PREPARE, a
# shell command, runs before each run of each) and takes each one's peak memory from one more run;
# appends "ROW LABEL median-seconds peak-KiB load" lines to the results. RUNS and SHELL_ARG (a hyperfine
# option) may be set for one call.
measure() {
    local row=$1 prepare=$2
    shift 2
    local load labels=() commands=() names=()
    load=$(cut -d' ' -f1 /proc/loadavg)
    while (($#)); do
        labels+=("$1")
        commands+=("$2")
        names+=(-n "$1" "$2")
        shift 2
    done
    hyperfine --style basic --warmup 1 --runs "${RUNS:-$runs}" ${SHELL_ARG:+"$SHELL_ARG"} --prepare "$prepare" \
        --export-json "$work/$row.json" "${names[@]}" >&2
    local i kib
    for i in "${!commands[@]}"; do
        sh -c "$prepare"
        kib=$(peak_kib sh -c "exec ${commands[$i]}")
        python3 - "$work/$row.json" "$i" "$row" "${labels[$i]}" "$kib" "$load" >>"$results" <<'PY'
import json, statistics, sys
result = json.load(open(sys.argv[1]))["results"][int(sys.argv[2])]
cpu = result["user"] + result["system"]
print("\t".join([sys.argv[3], sys.argv[4], "%.6f" % statistics.median(result["times"]), sys.argv[5], sys.argv[6],
                 "%.6f" % cpu]))
PY
    done
}

# carrier IMAGE OUTPUT ARGS...: a carrier made by make_bench_carrier, then written back and read once,
# so that the runs find it in the page cache and do not compete with its writeback
carrier() {
    "$make_carrier" "$@" --password "$password"
    sync "$2"
    warm "$2"
}

reset_outputs="rm -rf '$work/out' '$work/copy' && mkdir '$work/out'"

if [[ " $rows " == *" info "* || " $rows " == *" image "* ]]; then
    echo "== making the 60 MP images" >&2
    make_60mp_images "$work"
fi
# the image of every carrier but the 60 MP ones
gm convert -size 40x30 gradient:red-blue "$work/tiny.png"

if [[ " $rows " == *" info "* ]]; then
    for ext in png jpg; do
        warm "$work/60mp.$ext"
        measure "info-$ext" "true" ours "$cli info '$work/60mp.$ext'" peer "gm identify -ping '$work/60mp.$ext'"
    done
fi

if [[ " $rows " == *" image "* ]]; then
    # the same payload of one hidden file of 1 MiB behind the 60 MP PNG and behind a 40 x 30 one
    carrier "$work/60mp.png" "$work/big-carrier.png" --mib 1
    carrier "$work/tiny.png" "$work/tiny-carrier.png" --mib 1
    measure extract-image "$reset_outputs" \
        ours "$cli extract -q '$work/big-carrier.png' -o '$work/out'" \
        peer "$cli extract -q '$work/tiny-carrier.png' -o '$work/out'"
    # clean cuts the file in place: each run gets a fresh copy
    measure clean-image "cp '$work/big-carrier.png' '$work/big-victim.png' && cp '$work/tiny-carrier.png' '$work/tiny-victim.png'" \
        ours "$cli clean -q '$work/big-victim.png'" \
        peer "$cli clean -q '$work/tiny-victim.png'"
    rm -f "$work"/*-carrier.png "$work"/*-victim.png
fi

if [[ " $rows " == *" clear "* ]]; then
    # a file stream holds at most 65,535 chunks: the 4 KiB chunks are spread over files of 128 MiB at most
    files_4k=$(((size_mib + 127) / 128))
    carrier "$work/tiny.png" "$work/clear-4k.png" --mib "$size_mib" --files "$files_4k" --chunk 4096
    measure clear-4k "$reset_outputs" \
        ours "$cli extract -q '$work/clear-4k.png' -o '$work/out'" \
        cp "cp '$work/clear-4k.png' '$work/copy'"
    rm -f "$work/clear-4k.png"
    carrier "$work/tiny.png" "$work/clear-1m.png" --mib "$size_mib" --chunk 1048576
    measure clear-1m "$reset_outputs" \
        ours "$cli extract -q '$work/clear-1m.png' -o '$work/out'" \
        cp "cp '$work/clear-1m.png' '$work/copy'"
    rm -f "$work/clear-1m.png"
fi

if [[ " $rows " == *" des "* ]]; then
    carrier "$work/tiny.png" "$work/des.png" --mode des --mib "$des_mib" --chunk 1048576 --stream-out "$work/des.streams"
    warm "$work/des.streams"
    measure des "$reset_outputs" \
        ours "$cli extract -q '$work/des.png' -o '$work/out' --password-file '$work/password'" \
        loop "'$des_loop' '$work/des.streams' '$password'"
    rm -f "$work/des.png" "$work/des.streams"
fi

if [[ " $rows " == *" aes "* ]]; then
    carrier "$work/tiny.png" "$work/aes.png" --mode aes --mib "$size_mib" --chunk 1048576
    # the same bytes through openssl's AES-256-CFB with a fixed key: the cipher's work, not its result
    key=$(printf '%064d' 0)
    iv=$(printf '%032d' 0)
    measure aes "$reset_outputs" \
        ours "$cli extract -q '$work/aes.png' -o '$work/out' --password-file '$work/password'" \
        openssl "openssl enc -d -aes-256-cfb -K $key -iv $iv -in '$work/aes.png' -out '$work/copy'" \
        cp "cp '$work/aes.png' '$work/copy'"
    rm -f "$work/aes.png"
fi

if [[ " $rows " == *" zip "* ]]; then
    carrier "$work/tiny.png" "$work/zip.png" --mib "$size_mib" --zip-entries 105 --chunk 1048576 \
        --zip-out "$work/payload.zip"
    warm "$work/payload.zip"
    measure zip "$reset_outputs" \
        ours "$cli extract -q '$work/zip.png' -o '$work/out'" \
        unzip "unzip -o -q '$work/payload.zip' -d '$work/out'" \
        libzip "'$zip_loop' '$work/payload.zip' '$work/out'"
    rm -f "$work/zip.png" "$work/payload.zip"
fi

if [[ " $rows " == *" start "* ]]; then
    # a few milliseconds each: without a shell in between, and more runs
    RUNS=$((runs * 6)) SHELL_ARG=--shell=none measure start "true" ours "'$cli' --help" true "/bin/true"
fi

if [[ " $rows " == *" window "* ]]; then
    # the wizard's run on one large DES file: the longest time the window went unserved, over the runs
    carrier "$work/tiny.png" "$work/window.png" --mode des --mib "$window_mib" --chunk 1048576
    load=$(cut -d' ' -f1 /proc/loadavg)
    longest=0
    for ((i = 0; i < runs; i++)); do
        sh -c "$reset_outputs"
        gap=$("$window_gap" "$work/window.png" "$work/password" "$work/out" | sed -n 's/.*longest gap \([0-9.]*\) ms.*/\1/p')
        longest=$(python3 -c "print(max($longest, $gap))")
    done
    printf 'window\tours\t%s\t0\t%s\t0\n' "$(python3 -c "print($longest / 1000)")" "$load" >>"$results"
    rm -f "$work/window.png"
fi

# the table: one row per kind of work, with the goal of each
python3 - "$results" "$size_mib" "$des_mib" "$(nproc)" "$runs" "$window_mib" <<'PY'
import sys

rows = {}
for line in open(sys.argv[1]):
    row, label, seconds, kib, load, cpu = line.rstrip("\n").split("\t")
    rows.setdefault(row, {})[label] = (float(seconds), int(kib) / 1024, load, float(cpu))
size, des_size, cores = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
size_text = "1 GiB" if size == 1024 else "%d MiB" % size


def t(seconds):
    return "%.0f ms" % (seconds * 1000) if seconds < 1 else "%.2f s" % seconds


def run(m):
    # the CPU time (user + system, every thread) tells a loaded machine's queueing from the work itself
    return "%s (CPU %s), %.0f MiB" % (t(m[0]), t(m[3]), m[1])


def faster(peer, ours):
    x = peer / ours
    return "%.2f× faster" % x if x >= 1 else "%.2f× slower" % (1 / x)


def chunk_budget(chunk_mib):
    return 64 + (cores + 2) * chunk_mib


table = []


def add(work, ours, peer, ratio, goal, met, load):
    table.append((work, ours, peer, ratio, goal, "yes" if met else "**no**", load))


for ext, name in (("png", "PNG"), ("jpg", "JPEG")):
    r = rows.get("info-" + ext)
    if r:
        o, p = r["ours"], r["peer"]
        add("`info` on a 60 MP %s" % name, run(o), "`gm identify -ping` " + run(p), "%.1f×" % (o[0] / p[0]),
            "≤ 1.5× `gm identify -ping`, ≤ 32 MiB", o[0] <= 1.5 * p[0] and o[1] <= 32, o[2])
for key, name in (("extract-image", "extract"), ("clean-image", "clean")):
    r = rows.get(key)
    if r:
        o, p = r["ours"], r["peer"]
        add("%s, 1 MiB payload on a 60 MP PNG" % name, run(o), "same payload on a 40×30 PNG: " + run(p),
            "%.2f×" % (o[0] / p[0]), "≤ 1.2× the tiny-image run", o[0] <= 1.2 * p[0], o[2])
for key, chunk, chunk_mib, limit in (("clear-4k", "4 KiB", 4 / 1024, 1.3), ("clear-1m", "1 MiB", 1, 1.15)):
    r = rows.get(key)
    if r:
        o, p = r["ours"], r["cp"]
        budget = chunk_budget(chunk_mib)
        add("clear payload %s, %s chunks" % (size_text, chunk), run(o), "`cp` " + run(p), "%.2f×" % (o[0] / p[0]),
            "≤ %s× `cp`, ≤ %.0f MiB" % (limit, budget), o[0] <= limit * p[0] and o[1] <= budget, o[2])
r = rows.get("des")
if r:
    o, p = r["ours"], r["loop"]
    budget = chunk_budget(1)
    add("DES, %d MiB in 1 MiB chunks" % des_size, run(o), "bare Crypto++ `LegacyDecryptor` loop, one core: " + run(p),
        faster(p[0], o[0]), "≥ 1.7× faster than the loop, ≤ %.0f MiB" % budget,
        p[0] >= 1.7 * o[0] and o[1] <= budget, o[2])
r = rows.get("aes")
if r:
    o, p, c = r["ours"], r["openssl"], r["cp"]
    gib = size / 1024
    add("AES-256-CFB, %s in 1 MiB chunks" % size_text, run(o) + " (%.2f GiB/s)" % (gib / o[0]),
        "`openssl enc -d -aes-256-cfb` " + run(p) + " (%.2f GiB/s)" % (gib / p[0]), faster(p[0], o[0]),
        "≥ 6× faster than openssl", p[0] >= 6 * o[0], o[2])
    add("AES-256-CFB, same run", run(o), "`cp` " + run(c), "%.2f×" % (o[0] / c[0]), "≤ 1.5× `cp`",
        o[0] <= 1.5 * c[0], o[2])
r = rows.get("zip")
if r:
    o, p, l = r["ours"], r["unzip"], r["libzip"]
    add("zip payload, %s in 105 entries" % size_text, run(o), "`unzip -o` " + run(p), faster(p[0], o[0]),
        "≥ 3× faster than unzip", p[0] >= 3 * o[0], o[2])
    table.append(("zip payload, same run", run(o), "bare libzip loop, one core: " + run(l),
                  faster(l[0], o[0]), "—", "—", o[2]))
r = rows.get("start")
if r:
    o, p = r["ours"], r["true"]
    add("start-up: `unquelm-cli --help`", run(o), "`/bin/true` " + run(p),
        "%.1f×" % (o[0] / p[0]), "≤ 25 ms", o[0] <= 0.025, o[2])
table.append(("wizard Open of a 60 MP JPEG", "see preview_time", "—", "—", "—", "—", "—"))
r = rows.get("window")
if r:
    o = r["ours"]
    add("wizard, one %s MiB DES file" % sys.argv[6], "longest unserved gap %s" % t(o[0]), "—", "—",
        "window answers within 100 ms", o[0] <= 0.1, o[2])

head = ("work", "UnQuelm", "peer / limit", "ratio", "goal", "met?", "load")
print("| " + " | ".join(head) + " |")
print("|" + "---|" * len(head))
for line in table:
    print("| " + " | ".join(line) + " |")
print()
print("Medians of %s timed runs after a warm-up run (hyperfine), peak memory from one more run (GNU time);"
      % sys.argv[5])
print("load: the 1-minute load average when the row started; %d cores." % cores)
PY
