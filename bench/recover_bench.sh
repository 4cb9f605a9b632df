#!/usr/bin/env bash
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
# shellcheck source=SCRIPTDIR/bench_lib.sh
source "$repo/bench/bench_lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/unquelm-recover-XXXXXX")
trap 'rm -rf "$work"' EXIT
image=$repo/tests/data/image.png
# a password that no candidate below is: every search runs to its end
"$make_carrier" "$image" "$work/aes.png" --mode aes --password 'not-a-candidate' --mib 1 >&2
"$make_carrier" "$image" "$work/des.png" --mode des --password 'not-a-candidate' --mib 1 >&2

echo "verifier_trial_bench ($repetitions repetitions)..." >&2
"$trial_bench" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_format=json --benchmark_out="$work/trials.json" >/dev/null

# rate MODE-CARRIER MASK THREADS: candidates per second of the whole command, as its JSON reports it
rate() {
    { "$cli" recover "$1" --mask "$2" -j "$3" --json -q || true; } |
        python3 -c 'import json, sys; print(json.load(sys.stdin)["rate"])'
}
echo "unquelm-cli recover on masks..." >&2
aes_mask='?l?l?l?l?l'
des_mask='?d?d?d?d?d'
aes_j1=$(rate "$work/aes.png" "$aes_mask" 1)
aes_j2=$(rate "$work/aes.png" "$aes_mask" 2)
des_j1=$(rate "$work/des.png" "$des_mask" 1)
des_j2=$(rate "$work/des.png" "$des_mask" 2)

echo "a ${wordlist_mib} MiB wordlist..." >&2
lines=$((wordlist_mib * 1024 * 1024 / 14))
seq -f 'w%012.0f' 1 "$lines" >"$work/words.txt"
list_bytes=$(stat -c %s "$work/words.txt")
/usr/bin/time -v "$cli" recover "$work/aes.png" --wordlist "$work/words.txt" --json -q \
    >"$work/list.json" 2>"$work/list.time" || true
list_kib=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/list.time")
list_rate=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["rate"])' "$work/list.json")
rm -f "$work/words.txt"

python3 - "$work/trials.json" "$aes_j1" "$aes_j2" "$des_j1" "$des_j2" "$list_bytes" "$list_kib" "$list_rate" <<'PY'
import json, sys

def medians(path):
    rates = {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            name, _, threads = b["run_name"].partition("/real_time/threads:")
            rates[(name, int(threads))] = b["items_per_second"]
    return rates

rates = medians(sys.argv[1])
aes_j1, aes_j2, des_j1, des_j2 = (float(v) for v in sys.argv[2:6])
list_bytes, list_kib, list_rate = int(sys.argv[6]), int(sys.argv[7]), float(sys.argv[8])

def fmt(v):
    return "%.2f M/s" % (v / 1e6) if v >= 1e6 else "%.1f k/s" % (v / 1e3)

print("| trial | bare Crypto++ loop | recover's check | check / bare | goal |")
print("|---|---:|---:|---:|---|")
for kind, goal in (("Aes", 0.9), ("Des", 0.95)):
    for threads in (1, 2):
        bare, check = rates[("Bare" + kind, threads)], rates[("Check" + kind, threads)]
        print("| %s, %d thread%s | %s | %s | %.2f× | ≥ %.2f× |" % (kind.upper(), threads, "s" if threads > 1 else "",
              fmt(bare), fmt(check), check / bare, goal))
print()
print("| whole command | -j 1 | -j 2 | -j 2 / -j 1 | -j 1 / bare loop | goal |")
print("|---|---:|---:|---:|---:|---|")
for kind, j1, j2, goal in (("AES", aes_j1, aes_j2, "≥ 0.9× bare, ≥ 1.8× on 2"), ("DES", des_j1, des_j2, "≥ 0.95× bare, ≥ 1.8× on 2")):
    bare = rates[("Bare" + kind.capitalize(), 1)]
    print("| %s mask | %s | %s | %.2f× | %.2f× | %s |" % (kind, fmt(j1), fmt(j2), j2 / j1, j1 / bare, goal))
print()
print("| wordlist streamed | size | peak RSS | rate | goal |")
print("|---|---:|---:|---:|---|")
print("| AES, every core | %.0f MiB | %.1f MiB | %s | peak ≤ 64 MiB |" % (list_bytes / 2**20, list_kib / 1024, fmt(list_rate)))
PY
