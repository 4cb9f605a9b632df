#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Password recovery speed: trials per second of the verifier check that `unquelm-cli recover` makes,
# next to bare Crypto++ loops doing the same trial (verifier_trial_bench, Google Benchmark, one and two
# threads); the whole command exhausting a mask with -j 1 and -j 2; and the peak memory (GNU time) of
# a wordlist of BENCH_WORDLIST_MIB streamed through it. Prints a Markdown table with the goals.
#
#   bench/recover_bench.sh [BUILD_DIR]     (default: build/ci; needs unquelm-cli, make_bench_carrier
#                                           and verifier_trial_bench built there)
# Environment:
#   BENCH_WORDLIST_MIB=1024   size of the streamed wordlist
#   BENCH_REPETITIONS=3       repetitions of each Google Benchmark case (the median is taken)
#   TMPDIR                    where the carriers and the wordlist are made (removed on exit)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$repo/build/ci}")
cli=$build/src/cli/unquelm-cli
make_carrier=$build/bench/make_bench_carrier
trial_bench=$build/bench/verifier_trial_bench
wordlist_mib=${BENCH_WORDLIST_MIB:-1024}
repetitions=${BENCH_REPETITIONS:-3}

for program in "$cli" "$make_carrier" "$trial_bench"; do
    [[ -x $program ]] || { echo "$program is missing: build it with the ci preset first" >&2; exit 2; }
done
for tool in python3 /usr/bin/time seq; do
    command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/unquelm-recover-XXXXXX")
trap 'rm -rf "$work"' EXIT
image=$repo/tests/data/image.png
# a password that no candidate below is: every search runs to its end
"$make_carrier" "$image" "$work/aes.png" --mode aes --password 'not-a-candidate' --mib 1 >&2
"$make_carrier" "$image" "$work/des.png" --mode des --password 'not-a-candidate' --mib 1 >&2

echo "verifier_trial_bench ($repetitions repetitions)..." >&2
"$trial_bench" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_enable_random_interleaving=true \
    --benchmark_format=json --benchmark_out="$work/trials.json" >/dev/null

# run CARRIER MASK THREADS: "candidates-per-second cpu-seconds load" of the whole command, the rate as
# its JSON reports it and the CPU time (user + system) from GNU time
run() {
    local load
    load=$(cut -d' ' -f1 /proc/loadavg)
    /usr/bin/time -f '%U %S' -o "$work/time" \
        "$cli" recover "$1" --mask "$2" -j "$3" --json -q >"$work/run.json" 2>/dev/null || true
    python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["rate"], json.load(open(sys.argv[1]))["tried"])' \
        "$work/run.json" | tr '\n' ' '
    # GNU time writes the exit status (5: every candidate tried) on a line before its figures
    tail -n 1 "$work/time" | awk '{printf "%.3f ", $1 + $2}'
    echo "$load"
}
echo "unquelm-cli recover on masks..." >&2
aes_mask='?l?l?l?l?l'
des_mask='?d?d?d?d?d'
# the start (libraries, the image probe, the first chunk) measured alone, to be taken off the CPU time
aes_start=$(run "$work/aes.png" 'x' 1)
des_start=$(run "$work/des.png" 'x' 1)
aes_j1=$(run "$work/aes.png" "$aes_mask" 1)
aes_j2=$(run "$work/aes.png" "$aes_mask" 2)
des_j1=$(run "$work/des.png" "$des_mask" 1)
des_j2=$(run "$work/des.png" "$des_mask" 2)

echo "a ${wordlist_mib} MiB wordlist..." >&2
lines=$((wordlist_mib * 1024 * 1024 / 14))
seq -f 'w%012.0f' 1 "$lines" >"$work/words.txt"
list_bytes=$(stat -c %s "$work/words.txt")
/usr/bin/time -v "$cli" recover "$work/aes.png" --wordlist "$work/words.txt" --json -q \
    >"$work/list.json" 2>"$work/list.time" || true
list_kib=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/list.time")
list_rate=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["rate"])' "$work/list.json")
rm -f "$work/words.txt"

python3 - "$work/trials.json" "$aes_j1" "$aes_j2" "$des_j1" "$des_j2" "$list_bytes" "$list_kib" "$list_rate" \
    "$aes_start" "$des_start" <<'PY'
import json, sys

# Google Benchmark medians: candidates per second of wall time (all threads together), and per
# CPU-second of one thread (what a core does when it is not shared)
wall, per_cpu = {}, {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    # the median of the repetitions, or the one run when there is one
    if b.get("aggregate_name", "median") == "median":
        name, _, threads = b["run_name"].partition("/real_time/threads:")
        wall[(name, int(threads))] = b["items_per_second"]
        per_cpu[(name, int(threads))] = 1e9 / b["cpu_time"]
start = {"AES": float(sys.argv[9].split()[2]), "DES": float(sys.argv[10].split()[2])}
runs = {}
for key, value in zip(("AES1", "AES2", "DES1", "DES2"), sys.argv[2:6]):
    rate, tried, cpu, load = value.split()
    runs[key] = (float(rate), int(tried) / max(float(cpu) - start[key[:3]], 1e-3), float(load))
list_bytes, list_kib, list_rate = int(sys.argv[6]), int(sys.argv[7]), float(sys.argv[8])

def fmt(v):
    return "%.2f M/s" % (v / 1e6) if v >= 1e6 else "%.1f k/s" % (v / 1e3)

print("| trial (one thread) | bare Crypto++ loop | recover's check | check / bare | goal |")
print("|---|---:|---:|---:|---|")
for kind, goal in (("Aes", 0.9), ("Des", 0.95)):
    for label, table in (("per CPU-second", per_cpu), ("per wall second", wall)):
        bare, check = table[("Bare" + kind, 1)], table[("Check" + kind, 1)]
        print("| %s, %s | %s | %s | %.2f× | ≥ %.2f× |" % (kind.upper(), label, fmt(bare), fmt(check), check / bare, goal))
print()
print("| trial, 2 threads (wall) | bare loop | recover's check | bare 2 / bare 1 | check 2 / check 1 |")
print("|---|---:|---:|---:|---:|")
for kind in ("Aes", "Des"):
    b1, b2, c1, c2 = wall[("Bare" + kind, 1)], wall[("Bare" + kind, 2)], wall[("Check" + kind, 1)], wall[("Check" + kind, 2)]
    print("| %s | %s | %s | %.2f× | %.2f× |" % (kind.upper(), fmt(b2), fmt(c2), b2 / b1, c2 / c1))
print()
print("| whole command, mask | -j 1 wall | -j 2 wall | -j 2 / -j 1 | -j 1 per CPU-second of the search | / bare loop per CPU-second | load at -j 1, -j 2 | goal |")
print("|---|---:|---:|---:|---:|---:|---|---|")
for kind, goal in (("AES", "≥ 0.9× bare, ≥ 1.8× on 2"), ("DES", "≥ 0.95× bare, ≥ 1.8× on 2")):
    (r1, c1, l1), (r2, c2, l2) = runs[kind + "1"], runs[kind + "2"]
    bare = per_cpu[("Bare" + kind.capitalize(), 1)]
    print("| %s | %s | %s | %.2f× | %s | %.2f× | %.1f, %.1f | %s |" % (kind, fmt(r1), fmt(r2), r2 / r1, fmt(c1), c1 / bare, l1, l2, goal))
print()
print("| wordlist streamed | size | peak RSS | rate | goal |")
print("|---|---:|---:|---:|---|")
print("| AES, every core | %.0f MiB | %.1f MiB | %s | peak ≤ 64 MiB |" % (list_bytes / 2**20, list_kib / 1024, fmt(list_rate)))
PY
